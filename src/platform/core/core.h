// The machine's core: the rules of the PC that every host shares. The pace (what actions cost,
// when the host sleeps, when an idle program waits for input), the input (the key buffer, the
// hold of a short click, the pointer's range, the recording of a session), the presenter (frames
// sampled at the display's boundaries of machine time) and the speaker's timeline.
//
// The DOS services and the drawing call the pace points below; the host is called only from here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/host.h"
#include "platform/core/picture.h"

namespace machine {

// What the machine's actions cost, in machine time. The window sleeps it off, a replay adds it
// to its virtual clock; so loops that poll without pause still keep the original pace.
namespace cost {
inline constexpr std::int64_t kEmptyPollUs = 250;      // a poll of mouse, keys or clock finding nothing new
inline constexpr std::int64_t kPaletteWriteUs = 1000;  // one colour register (a fade step of 16 is a frame)
inline constexpr std::int64_t kPixelNs = 100;          // one pixel touched by a drawing
}  // namespace cost

// The pace's rules, in one table.
namespace pace {
inline constexpr std::int64_t kMs = 1'000'000;
// Machine time may run ahead of the host's clock by this much before the host sleeps: each
// wake-up costs system calls, so sleeps come in batches; input ends a sleep at once.
inline constexpr std::int64_t kLeadNs = 10 * kMs;
// Machine time never runs fast to catch up: behind by more than this, it is pulled up to now.
inline constexpr std::int64_t kMaxLagNs = 50 * kMs;
// After this much machine time of nothing but empty polls (no input, drawing, sound or clock
// read), the next empty poll waits for input and costs the time it waited.
inline constexpr std::int64_t kIdleAfterUs = 2'000'000;
// A screen that shows nothing but black is not waited for, up to this much at a time.
inline constexpr std::int64_t kDarkSkipNs = 300 * kMs;
// While the program only polls, the host's clock is read once in this much machine time: reading
// it costs about as much as the poll itself, and the game polls every 250 us.
inline constexpr std::int64_t kClockReadUs = 1000;
// The display's frames: about 60 a second of machine time.
inline constexpr std::int64_t kFrameUs = 16'667;
// While the program only polls between sleeps and is not at an empty poll (a delay among its
// polls), the lead may grow to this. A changed frame waits for its own time, input drops the lead.
inline constexpr std::int64_t kQuietLeadNs = 250 * kMs;
// At an empty poll with no news, the host sleeps first and the polls run after: until the host's
// clock reaches the machine time at which something can change (the clock's next second, a frame
// to show, input due, the idle wait), or input comes. The polls up to then run on waking, behind
// the host's clock, and input that came meanwhile takes effect at the machine time of its coming:
// one wake-up a second for a game whose clock runs, and machine time keeps to the host's clock.
// A sleep shorter than this is not taken; nor one before this much machine time of nothing but
// empty polls since the last news, so that the program has gone round its loop and seen what came;
// nor one unless the program read the clock within as much (its loop watches the clock, and does
// not count polls, as the name cursor's does).
inline constexpr std::int64_t kShortestAheadNs = 2 * kMs;
inline constexpr std::int64_t kAheadAfterUs = 10'000;
inline constexpr std::int64_t kSecondUs = 1'000'000;    // the clock's step
inline constexpr std::int64_t kDrawAfterStepUs = 2000;  // what a program draws for the step takes about
}  // namespace pace

// The pace's state: what the program has done since it last slept and since its last empty
// poll. It sets how far machine time may run ahead of the host's clock, how often that clock is
// read, what ends a sleep and when the program counts as idle.
//
//   Busy    the program has done more than poll since it last slept: machine time runs at most
//           kLeadNs ahead, the host's clock is read at every pace point, a sleep runs to its end
//   Active  busy, with news since its last empty poll
//   Quiet   nothing but empty polls since the last sleep: the lead may grow to kQuietLeadNs and
//           the clock is read once in kClockReadUs of machine time
//   Woken   news while quiet: a sleep ends at once, for the program was waiting for it
//
// The events, and the state each one leads to (next() is this table and nothing else):
//
//                  Busy    Active  Quiet   Woken
//   News           Active  Active  Woken   Woken    input taken, a tone, a new second read, a
//                                                   change on the screen seen by an empty poll
//   PacePoint      Busy    Active  Quiet   Active   machine time has passed, input taken
//   EmptyPoll      Busy    Busy    Quiet   Busy     a poll that found nothing new begins
//   Slept          Quiet   Woken   Quiet   Woken    a sleep until machine time was due is over
//
// The idle count: news sets it to 0; an empty poll whose own time brought no news adds its cost.
// From kIdleAfterUs of it on, an empty poll waits for input instead (wait_cost_us() is what
// that wait costs).
class Pace {
 public:
  // Bit 0: news since the last empty poll; bit 1: nothing but empty polls since the last sleep.
  enum class State : std::uint8_t { Busy = 0, Active = 1, Quiet = 2, Woken = 3 };
  enum class Event : std::uint8_t { News, PacePoint, EmptyPoll, Slept };

  static constexpr State next(State s, Event e) { return kNext[static_cast<int>(e)][static_cast<int>(s)]; }
  // next(), done on the states' bits with a write only where the state changes: the polling
  // loop goes through here at every pace point (checked against the table below).
  static constexpr void take(State& s, Event e) {
    const unsigned b = static_cast<unsigned>(s);
    switch (e) {
      case Event::News:
        if (!(b & 1u)) s = State(b | 1u);
        break;
      case Event::PacePoint:  // news ends quiet
        if (s == State::Woken) s = State::Active;
        break;
      case Event::EmptyPoll:
        if (b & 1u) s = State::Busy;
        break;
      case Event::Slept:
        if (!(b & 2u)) s = State(b | 2u);
        break;
    }
  }
  static constexpr bool take_is_next() {
    for (int e = 0; e < 4; ++e)
      for (int st = 0; st < 4; ++st) {
        State s = State(st);
        take(s, Event(e));
        if (s != next(State(st), Event(e))) return false;
      }
    return true;
  }
  void on(Event e) {
    if (e == Event::News) idle_us_ = 0;
    take(state_, e);
  }
  State state() const { return state_; }
  bool news() const { return (static_cast<unsigned>(state_) & 1u) != 0; }
  bool quiet() const { return (static_cast<unsigned>(state_) & 2u) != 0; }
  bool woken() const { return state_ == State::Woken; }

  // An empty poll of `us` has been spent.
  void count_empty_poll(std::int64_t us) {
    if (!news()) idle_us_ += us;
  }
  bool idle() const { return idle_us_ >= pace::kIdleAfterUs; }
  std::int64_t idle_us() const { return idle_us_; }

  // What a wait for input of `waited_ns` on the host's clock costs in machine time: the empty
  // polls the program would have made meanwhile, in whole microseconds rounded down and whole
  // polls rounded up, and at least one.
  static constexpr std::int64_t wait_cost_us(std::int64_t waited_ns) {
    const std::int64_t polls = (waited_ns / 1000 + cost::kEmptyPollUs - 1) / cost::kEmptyPollUs;
    return (polls < 1 ? 1 : polls) * cost::kEmptyPollUs;
  }

 private:
  using S = State;
  static constexpr State kNext[4][4] = {
      {S::Active, S::Active, S::Woken, S::Woken},  // News
      {S::Busy, S::Active, S::Quiet, S::Active},   // PacePoint
      {S::Busy, S::Busy, S::Quiet, S::Busy},       // EmptyPoll
      {S::Quiet, S::Woken, S::Quiet, S::Woken},    // Slept
  };
  State state_ = State::Busy;
  std::int64_t idle_us_ = 0;  // machine time of empty polls since the last news
};
static_assert(Pace::take_is_next(), "the pace's bits follow its table");

namespace input_rules {
inline constexpr std::size_t kKeyBufferBytes = 32;        // about the BIOS's 15 keystrokes
inline constexpr std::int64_t kShortestClickUs = 20'000;  // machine time a press is held at least
}  // namespace input_rules

// The machine's time against the host's clock (both in nanoseconds).
class PaceClock {
 public:
  PaceClock() = default;
  explicit PaceClock(std::int64_t start_ns) : due_(start_ns) {}
  void advance(std::int64_t us, std::int64_t now_ns);
  // Machine time has run on by `us`; the host's clock is read later (see catch_up).
  void add(std::int64_t us) { due_ += us * 1000; }
  // Behind the host's clock by more than the largest lag: pulled up to now.
  void catch_up(std::int64_t now_ns);
  std::int64_t due_ns() const { return due_; }
  std::int64_t ahead_ns(std::int64_t now_ns) const { return due_ - now_ns; }
  // Forgets how far machine time has run ahead of the clock: from now on it is due at once.
  void drop_lead(std::int64_t now_ns) {
    if (due_ > now_ns) due_ = now_ns;
  }

 private:
  std::int64_t due_ = 0;
};

// Writes what the player did as a replay script: `wait MS` for the machine time between input,
// `move X Y`, `down`/`up` [right], `key C ...`.
class Recorder {
 public:
  // Takes each event's lines whole, to write and flush at once.
  using Writer = std::function<void(std::string_view)>;
  explicit Recorder(Writer out) : out_(std::move(out)) {}
  void move(std::int64_t machine_us, int x, int y);  // written only when the position changed
  void buttons(std::int64_t machine_us, std::uint16_t before, std::uint16_t after);
  void keys(std::int64_t machine_us, const std::vector<std::uint8_t>& codes);

 private:
  // The `wait` line for the machine time up to machine_us, if any, put before the event's lines.
  std::string wait_until(std::int64_t machine_us);
  Writer out_;
  std::int64_t written_us_ = 0;
  int x_ = -1, y_ = -1;
};

// The one way input reaches the machine, from every host. A host hands each thing the player
// did to the operations below; it takes effect at the first pace point at or after its due time:
// the machine millisecond it is given (a replay's script) or else the next whole millisecond of
// machine time. So a session recorded in milliseconds replays exactly.
class Input {
 public:
  static constexpr std::int64_t kNow = -1;
  // Key codes as the BIOS buffered them; dropped whole when the buffer has no room. Alt+S
  // (0 31) toggles the sound instead of reaching the program.
  void keys(const std::vector<std::uint8_t>& codes, std::int64_t due_us = kNow);
  // The pointer over picture position (x, y), kept within the driver's range. Not on the text
  // screen.
  void pointer(int x, int y, std::int64_t due_us = kNow);
  // A button (1 left, 2 right) went down or up. A press is held at least kShortestClickUs of
  // machine time, so that a click shorter than a poll is still seen. A press on the text screen
  // is Enter: it answers "press a key".
  void button(std::uint16_t bit, bool down, std::int64_t due_us = kNow);
  // The host lost the pointer and the keyboard (focus gone): every button is up.
  void released_all();

  // --- The core's side ---
  // Machine time is now `machine_us`: what arrived since the last call is due from the next
  // whole millisecond, and what is due takes effect. True when anything did.
  bool apply(std::int64_t machine_us) {
    now_us_ = machine_us;
    fresh_ = false;
    if (arrived_.empty() && (queue_.empty() || queue_.front().due_us > machine_us)) return false;
    return apply_due(machine_us);
  }
  // What arrives is due from machine time `us` on, rounded up to its millisecond, when that is
  // later than the machine's time at apply(): input that came while the machine runs behind the
  // host's clock takes effect at the machine time of its coming. 0: at the machine's time.
  void arrive_at(std::int64_t us) { arrival_us_ = us; }
  // Something was handed over since the last apply().
  bool fresh() const { return fresh_; }
  bool pending() const { return !queue_.empty(); }
  std::int64_t next_due_us() const { return queue_.empty() ? INT64_MAX : queue_.front().due_us; }
  void record_to(Recorder::Writer out);  // none: stop recording
  // Each key's codes, as they reach the key buffer (spoken play answers keys when they come);
  // while it runs, key_due_us() is the machine time the key was due, else -1.
  using KeyWatcher = std::function<void(const std::vector<std::uint8_t>&)>;
  void watch_keys(KeyWatcher w) { watcher_ = std::move(w); }
  std::int64_t key_due_us() const { return key_due_us_; }

 private:
  enum class Kind : std::uint8_t { Keys, Pointer, Button };
  struct Event {
    std::int64_t due_us;
    Kind kind;
    int a = 0, b = 0;  // pointer: x, y; button: bit, down
    std::vector<std::uint8_t> codes;
  };
  bool apply_due(std::int64_t machine_us);
  void push(Event e);
  void queue(Event e);
  void take(const Event& e);
  void set_buttons(std::uint16_t b);
  std::int64_t now_us_ = 0;
  std::int64_t arrival_us_ = 0;
  std::int64_t pressed_at_us_ = -input_rules::kShortestClickUs;
  bool fresh_ = false;
  std::vector<Event> arrived_;  // not yet given a due time
  std::vector<Event> queue_;    // by due time
  std::unique_ptr<Recorder> recorder_;
  KeyWatcher watcher_;
  std::int64_t key_due_us_ = -1;
};

// The machine's core, one a process: the host and the rules above.
struct Core {
  std::unique_ptr<Host> host;
  Input input;
  Presenter presenter;
  PaceClock clock;
  std::int64_t machine_us = 0;                  // the sum of the costs: the machine's own time
  std::int64_t pixel_ns = 0;                    // drawing cost not yet spent
  Pace pace;                                    // the pace's state and the idle count
  std::uint64_t seen_video = 0, seen_text = 0;  // the screens' changes as the last empty poll saw them
  std::int32_t last_second = -1;                // the clock as the program last read it
  std::int64_t clock_read_us = -kForever / 2;   // the machine time at which it read it
  std::int64_t epoch = 0;                       // the clock's second at machine time 0
  std::int64_t dark_skipped_ns = 0;
  bool blank_since_mode_set = false;        // no pixel has left colour 0 since the mode set
  std::int64_t next_frame_us = 0;           // the next display frame boundary
  std::int64_t pump_due_us = 0;             // the host has nothing for the machine before this
  std::int64_t input_wanted_us = kForever;  // the host minds input_wanted() from this on
  std::int64_t attend_us = 0;     // nothing is due from the host, the input or the display before this
  bool paced = true;              // machine time keeps to the host's clock
  std::int64_t clock_due_us = 0;  // the host's clock is read again from this machine time on
  // The polls up to this machine time run behind the host's clock, after a sleep taken ahead of
  // them (pace::kShortestAheadNs): neither slept off nor pulled up to the host's clock.
  std::int64_t behind_until_us = 0;
  // A host whose clock stood still through three waits in a row (a replay's clock, whatever its
  // pace says) is not slept ahead for again.
  int still_waits = 0;
  std::uint64_t dark_checked = ~std::uint64_t{0};  // video.changes when screen_dark() last looked
  bool dark = false;
  bool display_open = false;
  // The speaker's timeline.
  bool voice_open = false;
  std::int64_t silent_since_ns = 0;
};

Core& core();

// Installs a host (a fresh core with it); nullptr uninstalls.
void install(std::unique_ptr<Host> host);

// --- Pace points, called by the DOS services and the drawing ---
void spend_us(std::int64_t us);
void spend_pixels(std::int64_t pixels);
void empty_poll();                                               // a poll that found nothing new (below)
bool wait_text_key();                                            // false when there is no source of keys
bool open_display();                                             // the graphics mode has been set
void display_closed();                                           // back to the text screen
void speaker_changed();                                          // state().speaker_hz has just changed
void say(const std::string& utf8, const char* lang, Said kind);  // to the host's speech (speech.cpp)
void file_committed();
bool files_reach_disk();  // the host's rule; true without a host
std::int64_t clock_seconds();
std::int64_t now_us();

// The program is waiting for input that has not come; told to the host only from the time it
// minds.
void input_wanted_in_full();
inline void input_wanted() {
  const Core& c = core();
  if (c.machine_us >= c.input_wanted_us) input_wanted_in_full();
}

// A poll that found nothing new. Nearly always it only counts its time: no change on the screen,
// no news, not idle, nothing due at its pace point (no input, frame or clock read). That much is
// done here, inlined in the polling services; anything else is empty_poll_in_full()'s.
void empty_poll_in_full();
inline void empty_poll() {
  Core& c = core();
  const Machine& m = state();
  if (m.video.changes == c.seen_video && m.text.changes == c.seen_text && !c.pace.news() && !c.pace.idle()) {
    const std::int64_t t = c.machine_us + cost::kEmptyPollUs;
    if (t < c.attend_us && !c.input.fresh() && (!c.paced || (c.pace.quiet() && t < c.clock_due_us))) {
      c.machine_us = t;
      c.clock.add(cost::kEmptyPollUs);
      c.pace.count_empty_poll(cost::kEmptyPollUs);
      return;
    }
  }
  empty_poll_in_full();
}

// The speaker's rule: a voice silent this long is closed; it opens again when a tone starts.
inline constexpr std::int64_t kVoiceIdleNs = 2000 * pace::kMs;

}  // namespace machine
