// The one machine of the process: its state, the core's pace, the speaker's timeline and the
// program's run.
#include "platform/core/machine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "platform/core/core.h"
#include "platform/dos/cp850.h"
#include "platform/dos/folder.h"
#include "platform/dos/graphics.h"

namespace machine {

namespace {
Machine g_machine;
Core g_core;
std::FILE* g_record = nullptr;  // QUILM_RECORD's file

// Ctrl+C in the terminal ends the program at once, with the status of every other end.
// Ctrl+C ends the program by the signal, so that its caller sees it (a shell's status 130).
extern "C" void on_interrupt(int) {
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
}

// --- The picture ---

// True while the screen shows nothing but black: every colour black (before a fade in), or,
// since the last mode set, every pixel still in a black colour 0.
bool screen_dark() {
  auto& c = g_core;
  const auto& v = g_machine.video;
  if (v.mode != Mode::Graphics) return false;
  // Looked at again only when something seen may have changed.
  if (v.changes == c.dark_checked) return c.dark;
  c.dark_checked = v.changes;
  const auto black = [&](int index) {
    const std::uint8_t* rgb = v.dac[kPaletteRegister[index]];
    return (rgb[0] | rgb[1] | rgb[2]) == 0;
  };
  bool all_black = true;
  for (int i = 0; i < 16 && all_black; ++i) all_black = black(i);
  if (all_black || !c.blank_since_mode_set) return c.dark = all_black;
  const auto end =
      v.pixels.begin() + static_cast<std::ptrdiff_t>(kWidth) * std::clamp(v.height, 1, kMaxHeight);
  c.blank_since_mode_set = std::all_of(v.pixels.begin(), end, [](std::uint8_t p) { return p == 0; });
  return c.dark = c.blank_since_mode_set && black(0);
}

// The machine time due at the host's instant now_ns while machine time runs behind it (after a
// sleep taken ahead), else the machine's own time.
std::int64_t machine_time_at(std::int64_t now_ns) {
  const auto& c = g_core;
  const std::int64_t behind = now_ns - c.clock.due_ns();
  return behind > 0 ? c.machine_us + behind / 1000 : c.machine_us;
}

// Takes what the host has for the machine, and lets what is due take effect.
void take_input() {
  auto& c = g_core;
  const bool behind = c.machine_us < c.behind_until_us;
  c.input.arrive_at(behind ? machine_time_at(c.host->now_ns()) : 0);
  c.host->pump(c.input, c.machine_us);
  // The polls that catch up after a sleep take a moment of the host's clock: the host is asked
  // again once they have.
  c.pump_due_us = c.host->next_pump_us(c.machine_us);
  if (behind) c.pump_due_us = std::max(c.pump_due_us, c.behind_until_us);
  c.input_wanted_us = c.host->input_wanted_from_us();
  c.attend_us = 0;  // looked at again from the next pace point
  if (c.input.apply(c.machine_us)) c.pace.on(Pace::Event::News);
}

// The same at a pace point: the host is asked only when it may have something.
void poll_input() {
  auto& c = g_core;
  if (c.machine_us >= c.pump_due_us) {
    take_input();
  } else if (c.input.apply(c.machine_us)) {
    c.pace.on(Pace::Event::News);
  }
}

// Closes the voice once it has been silent long enough.
void voice_idle(std::int64_t now_ns) {
  auto& c = g_core;
  if (c.voice_open && g_machine.speaker_hz == 0 && now_ns - c.silent_since_ns >= kVoiceIdleNs) {
    c.host->close_voice();
    c.voice_open = false;
  }
}

// Sleeps until machine time is due on the host's clock, taking input meanwhile. Input during a
// quiet sleep ends it: the program was waiting for that input and answers at once.
void sleep_until_due() {
  auto& c = g_core;
  for (;;) {
    const std::int64_t now = c.host->now_ns();
    if (c.clock.ahead_ns(now) < pace::kMs) break;
    voice_idle(now);
    c.host->wait(c.clock.due_ns());
    take_input();
    // Input handed over is due at the next machine millisecond: the sleep ends for it too.
    if (c.pace.woken() || c.input.pending()) {
      c.clock.drop_lead(c.host->now_ns());
      break;
    }
  }
  c.pace.on(Pace::Event::Slept);
}

// At an empty poll with no news: the host sleeps until its clock reaches the machine time at
// which something can change (the clock's next second, the next frame when one waits to be
// shown, input due, the idle wait) or input comes, and the polls up to then run after it,
// behind the host's clock. False when that time is too near to sleep for.
bool sleep_ahead(std::int64_t now) {
  auto& c = g_core;
  // The clock's next second after the one the program last read: already come, the program is
  // about to see it.
  if (c.machine_us - c.clock_read_us > pace::kAheadAfterUs || c.pace.idle_us() < pace::kAheadAfterUs ||
      c.still_waits >= 3)
    return false;
  std::int64_t until = (std::int64_t{c.last_second} + 1 - c.epoch) * pace::kSecondUs;
  // What the program draws for it (in a millisecond or two) is seen at the display's next frame:
  // waking then is enough.
  if (c.display_open && until > c.machine_us)
    until = ((until + pace::kDrawAfterStepUs) / pace::kFrameUs + 1) * pace::kFrameUs;
  until = std::min(until, c.machine_us + std::max<std::int64_t>(0, pace::kIdleAfterUs - c.pace.idle_us()));
  until = std::min(until, c.input.next_due_us());
  if (c.display_open && c.host->wants_frames() && c.presenter.stale(g_machine))
    until = std::min(until, c.next_frame_us);
  const std::int64_t deadline = c.clock.due_ns() + (until - c.machine_us) * 1000;
  if (deadline - now < pace::kShortestAheadNs) return false;
  c.behind_until_us = until;  // input taken while waiting is due at the machine time of its coming
  for (;;) {
    voice_idle(now);
    std::int64_t wake = deadline;
    if (c.voice_open && g_machine.speaker_hz == 0) wake = std::min(wake, c.silent_since_ns + kVoiceIdleNs);
    const std::int64_t before = now;
    c.host->wait(wake);
    take_input();
    now = c.host->now_ns();
    if (c.input.next_due_us() < until || deadline - now < pace::kMs) break;
    if (now <= before) {  // its clock does not move while it waits
      ++c.still_waits;
      break;
    }
    c.still_waits = 0;
  }
  c.behind_until_us = std::max(c.machine_us, machine_time_at(now));
  c.clock_due_us = c.behind_until_us;  // the host's clock is not read while the polls catch up
  c.pump_due_us = std::max(c.host->next_pump_us(c.machine_us), c.behind_until_us);
  c.pace.on(Pace::Event::Slept);
  return true;
}

// The display shows a new frame at each of its frame boundaries of machine time: what the
// screen holds when machine time crosses one is what the player sees, at its own time.
void frame_boundaries() {
  auto& c = g_core;
  if (c.machine_us < c.next_frame_us) return;
  c.next_frame_us = (c.machine_us / pace::kFrameUs + 1) * pace::kFrameUs;
  if (!c.display_open || !c.host->wants_frames() || !c.presenter.sample(g_machine)) return;
  if (c.clock.ahead_ns(c.host->now_ns()) >= pace::kMs && !screen_dark()) sleep_until_due();
  c.host->present(c.presenter.frame());
}

// What a pace point looks at only when it is due: the host's input, the input's due times and
// the display's frame boundaries.
void attend() {
  auto& c = g_core;
  poll_input();
  if (c.machine_us >= c.next_frame_us) frame_boundaries();
  c.attend_us = std::min({c.pump_due_us, c.input.next_due_us(), c.next_frame_us});
}

// The rest of a pace point once the host's clock is to be read: machine time pulled up to it,
// a dark screen's lead dropped, a lead too large slept off.
// `polling`: the pace point is an empty poll's.
[[gnu::noinline]] void read_clock(bool polling) {
  auto& c = g_core;
  if (c.machine_us < c.behind_until_us) {  // the polls catch up after a sleep taken ahead of them
    c.clock_due_us = c.behind_until_us;
    return;
  }
  c.clock_due_us = c.machine_us + pace::kClockReadUs;
  const std::int64_t now = c.host->now_ns();
  c.clock.catch_up(now);
  const std::int64_t ahead = c.clock.ahead_ns(now);
  // A screen drawn in the dark is not seen: no need to wait for it. Up to a limit, so that a wait
  // or a poll in the dark keeps its time and does not spin.
  const bool dark = screen_dark();
  if (ahead > 0) {
    if (dark) {
      if (c.dark_skipped_ns < pace::kDarkSkipNs) {
        c.dark_skipped_ns += ahead;
        c.clock.drop_lead(now);
        return;
      }
    } else {
      c.dark_skipped_ns = 0;
    }
  }
  if (polling && !dark && !c.pace.news() && sleep_ahead(now)) return;
  if (ahead > (c.pace.quiet() ? pace::kQuietLeadNs : pace::kLeadNs)) sleep_until_due();
}

// Inlined in every caller: the polling loop passes here three times a round, and nearly always
// nothing is due.
[[gnu::always_inline]] inline void pace_for(std::int64_t us, bool polling = false) {
  auto& c = g_core;
  c.machine_us += us;
  c.clock.add(us);
  if (c.machine_us >= c.attend_us || c.input.fresh()) [[unlikely]]
    attend();
  c.pace.on(Pace::Event::PacePoint);
  if (!c.paced) return;  // a replay: its clock is machine time, nothing to sleep off
  // While the program only polls, the host's clock is read once a machine millisecond.
  if (c.pace.quiet() && c.machine_us < c.clock_due_us) return;
  read_clock(polling);
}

// An empty poll begins and the screen has changed since the last one: news.
[[gnu::noinline]] void screen_news() {
  auto& c = g_core;
  c.seen_video = g_machine.video.changes;
  c.seen_text = g_machine.text.changes;
  c.pace.on(Pace::Event::News);
}

// Waits for input: what has arrived already but is due later, else the host's input (or a
// voice to close, or `host_wait` for the text screen's keys). Costs the time waited, in whole
// polls, less the machine time that had run ahead, so that the machine's clock keeps to the
// host's. False when the host has no keys to wait for.
bool idle_until_input(bool text_keys) {
  auto& c = g_core;
  take_input();
  const std::int64_t start = c.host->now_ns();
  const std::int64_t lead_ns = std::max<std::int64_t>(0, c.clock.ahead_ns(start));
  c.clock.drop_lead(start);
  if (c.display_open && c.host->wants_frames() && c.presenter.sample(g_machine))
    c.host->present(c.presenter.frame());
  std::int64_t waited_ns = 0;
  if (c.input.pending()) {  // already here, due later: no need to ask the host
    waited_ns = (c.input.next_due_us() - c.machine_us) * 1000;
  } else {
    if (text_keys) {
      waited_ns = c.host->wait_text_key(c.input, c.machine_us);
      if (waited_ns < 0) return false;
    } else {
      waited_ns = c.host->wait(c.voice_open ? c.silent_since_ns + kVoiceIdleNs : kForever);
    }
    voice_idle(c.host->now_ns());
    waited_ns -= std::min(waited_ns, lead_ns);
  }
  const std::int64_t us = Pace::wait_cost_us(waited_ns);
  c.machine_us += us;
  c.clock.advance(us, c.host->now_ns());
  c.clock.drop_lead(c.host->now_ns());
  take_input();
  frame_boundaries();
  return true;
}

}  // namespace

Machine& state() { return g_machine; }
Core& core() { return g_core; }

void install(std::unique_ptr<Host> h) {
  g_core.host.reset();
  g_core = Core{};
  if (!h) return;
  g_core.clock = PaceClock(h->now_ns());
  g_core.paced = h->paced();
  g_core.epoch = h->clock_seconds();
  g_core.input_wanted_us = h->input_wanted_from_us();
  g_core.host = std::move(h);
}

void spend_us(std::int64_t us) {
  if (us > 0) pace_for(us);
}

void spend_pixels(std::int64_t pixels) {
  auto& c = g_core;
  c.pixel_ns += pixels * cost::kPixelNs;
  if (c.pixel_ns >= 1000) {
    const std::int64_t us = c.pixel_ns / 1000;
    c.pixel_ns -= us * 1000;
    pace_for(us);
  }
}

void empty_poll_in_full() {
  auto& c = g_core;
  if (g_machine.video.changes != c.seen_video || g_machine.text.changes != c.seen_text) [[unlikely]]
    screen_news();
  c.pace.on(Pace::Event::EmptyPoll);
  if (c.pace.idle()) [[unlikely]] {
    idle_until_input(false);
    return;
  }
  pace_for(cost::kEmptyPollUs, true);
  c.pace.count_empty_poll(cost::kEmptyPollUs);
}

void input_wanted_in_full() { g_core.host->input_wanted(g_core.machine_us); }

bool wait_text_key() {
  auto& c = g_core;
  if (c.display_open && c.presenter.sample(g_machine)) c.host->present(c.presenter.frame());
  return idle_until_input(true);
}

bool open_display() {
  auto& c = g_core;
  c.blank_since_mode_set = true;
  c.dark_checked = ~std::uint64_t{0};
  if (!c.display_open) c.display_open = c.host->open_display();
  g_machine.video.written.on = c.host->wants_frames();
  c.presenter.invalidate();
  return c.display_open;
}

void display_closed() { g_core.presenter.invalidate(); }

void speaker_changed() {
  auto& c = g_core;
  c.pace.on(Pace::Event::News);
  const unsigned hz = g_machine.speaker_hz;
  if (!c.voice_open) {
    if (hz == 0) return;
    c.voice_open = c.host->open_voice();
    if (!c.voice_open) return;
  }
  const std::int64_t at = c.clock.due_ns();
  c.host->tone(at, hz);
  if (hz == 0) c.silent_since_ns = std::max(at, c.host->now_ns());
}

void file_committed() { g_core.host->file_committed(); }
bool files_reach_disk() { return !g_core.host || g_core.host->files_reach_disk(); }

// The machine's own clock: the date at start-up, then machine time, so that a recorded session
// replays with the same seconds. A second that changed is news for the pace.
std::int64_t clock_seconds() {
  auto& c = g_core;
  const std::int64_t s = c.epoch + c.machine_us / 1'000'000;
  c.clock_read_us = c.machine_us;
  if (static_cast<std::int32_t>(s) != c.last_second) {
    c.last_second = static_cast<std::int32_t>(s);
    c.pace.on(Pace::Event::News);
  }
  return s;
}

std::int64_t now_us() { return g_core.machine_us; }

// --- The clock ---

void PaceClock::advance(std::int64_t us, std::int64_t now_ns) {
  add(us);
  catch_up(now_ns);
}

void PaceClock::catch_up(std::int64_t now_ns) {
  if (now_ns - due_ > pace::kMaxLagNs) due_ = now_ns;
}

// --- The run ---

int run(int argc, char** argv, Entry entry, HostFactory make_host, bool (*at_end)()) {
  std::signal(SIGINT, on_interrupt);
  if (argc > 0 && argv[0]) {
    const std::string a = argv[0];
    state().program_name = a.substr(a.find_last_of('/') + 1);
  }
  int status = 0;
  try {
    install(make_host());
    if (const char* path = std::getenv("QUILM_RECORD"); path && *path) {
      // Made anew by the scratch writer, never through another account's link (folder.h).
      const int fd = folder::make_anew(path);
      g_record = fd >= 0 ? fdopen(fd, "w") : nullptr;
      const int why = errno;
      if (fd >= 0 && !g_record) close(fd);
      if (g_record) {
        std::fprintf(g_record, "# Quilm session; replay with QUILM_EPOCH=%lld to draw the same answers\n",
                     static_cast<long long>(g_core.epoch));
        std::fflush(g_record);
        g_core.input.record_to([](std::string_view lines) {
          std::fwrite(lines.data(), 1, lines.size(), g_record);
          std::fflush(g_record);
        });
      } else {
        std::fprintf(stderr, "quilm: cannot write the recording %s: %s\n", cp850::printable(path).c_str(),
                     folder::cause(why).c_str());
      }
    }
    entry(argc, argv);
  } catch (const ProgramExit& e) {
    status = e.status;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    // A script's line or a file's name quoted in the message is shown as a terminal may show it.
    std::fprintf(stderr, "quilm: %s\n", cp850::printable(e.what()).c_str());
    status = 2;
  }
  std::fflush(stdout);
  if (at_end && g_core.host && !at_end()) status = 2;
  if (g_core.host && !g_core.host->finish()) status = 2;
  install(nullptr);
  g_core.input.record_to(nullptr);
  if (g_record) std::fclose(g_record);
  g_record = nullptr;
  return status;
}

}  // namespace machine
