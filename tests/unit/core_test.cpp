// The machine's core against a host with a clock of its own: the pace (its states and events,
// fades at their speed, waits that sleep, the idle wait, its cost and its end on input), the
// input rules, the frames a monitor shows and the marks the hosts repaint them from, and the
// speaker's timeline.
#include "platform/core/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "palette/fos2.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"

namespace {

using machine::kForever;

// A host whose clock moves only when the core waits, as a real one moves while the program
// sleeps; input arrives at instants of that clock.
class ClockHost final : public machine::Host {
 public:
  struct Arrival {
    std::int64_t at_ns;
    enum { Key, Down, Up, Move } what;
    int a = 0, b = 0;
    std::int64_t due_us = machine::Input::kNow;  // or a machine time of its own, as a script gives
  };
  std::int64_t t = 1'000'000'000;  // the clock need not start at 0
  std::vector<Arrival> arrivals;
  std::vector<std::int64_t> waits;  // how long each wait lasted
  int frames = 0, voices_opened = 0, voices_closed = 0;
  std::vector<std::pair<std::int64_t, unsigned>> tones;
  std::function<void(const machine::Frame&)> shown;  // each frame presented
  std::vector<std::int64_t> handed_at_us;            // machine time at which each arrival was handed over

  std::int64_t now_ns() override { return t; }
  std::int64_t clock_seconds() override { return 1000; }
  std::int64_t wait(std::int64_t deadline_ns) override {
    std::int64_t until = deadline_ns;
    for (const auto& a : arrivals)
      if (a.at_ns > t) until = std::min(until, a.at_ns);
    if (until == kForever) until = t + 60'000'000'000;
    const std::int64_t waited = std::max<std::int64_t>(0, until - t);
    t += waited;
    waits.push_back(waited);
    return waited;
  }
  void pump(machine::Input& input, std::int64_t machine_us) override {
    while (next_ < arrivals.size() && arrivals[next_].at_ns <= t) {
      handed_at_us.push_back(machine_us);
      const Arrival& a = arrivals[next_++];
      switch (a.what) {
        case Arrival::Key:
          input.keys({static_cast<std::uint8_t>(a.a)}, a.due_us);
          break;
        case Arrival::Down:
          input.button(1, true);
          break;
        case Arrival::Up:
          input.button(1, false);
          break;
        case Arrival::Move:
          input.pointer(a.a, a.b);
          break;
      }
    }
  }
  bool open_display() override { return true; }
  void present(const machine::Frame& f) override {
    ++frames;
    if (shown) shown(f);
  }
  bool open_voice() override {
    ++voices_opened;
    return true;
  }
  void tone(std::int64_t at_ns, unsigned hz) override { tones.emplace_back(at_ns, hz); }
  void close_voice() override { ++voices_closed; }
  std::int64_t wait_text_key(machine::Input&, std::int64_t) override { return wait(kForever); }

 private:
  std::size_t next_ = 0;
};

ClockHost* machine_on_a_clock(bool graphics = true) {
  machine::reset();
  auto h = std::make_unique<ClockHost>();
  ClockHost* host = h.get();
  machine::install(std::move(h));
  if (graphics) {
    int d = VGA, m = VGAHI;
    initgraph(&d, &m, "");
    setfillstyle(SOLID_FILL, 15);
    bar(100, 100, 200, 200);  // something to see, so that the screen is not dark
  }
  return host;
}

// Machine time passing as the game's loops pass it: a millisecond at a time.
void pass(int ms) {
  for (int i = 0; i < ms; ++i) delay(1);
}

REGS mouse(int ax) {
  REGS r{};
  r.x.ax = static_cast<std::uint16_t>(ax);
  int86(0x33, &r, &r);
  return r;
}

TEST(CorePace, AFadeTakesItsEighteenStepsInAboutAThirdOfASecond) {
  ClockHost* h = machine_on_a_clock();
  negre();
  const std::int64_t t0 = h->t;
  h->frames = 0;
  h->waits.clear();
  fondelnegre();
  const double seconds = (h->t - t0) / 1e9;
  EXPECT_NEAR(seconds, 0.288, 0.02);  // 288 register writes of a millisecond
  EXPECT_NEAR(h->frames, 18, 2);      // about one step a frame
  EXPECT_GE(h->waits.size(), 10u);    // slept off in batches, not spun
  EXPECT_LE(h->waits.size(), 40u);
}

TEST(CorePace, AWaitForAKeySleepsAndIdlesUntilTheKeyComes) {
  ClockHost* h = machine_on_a_clock();
  h->arrivals = {{h->t + 5'000'000'000, ClockHost::Arrival::Key, 'a'}};
  const std::int64_t m0 = machine::now_us();
  while (!kbhit()) mouse(3);  // the game's loops: poll the mouse and the keys
  EXPECT_EQ(getch(), 'a');
  // Two seconds of polls slept off in a few dozen batches, then one wait that the key ended.
  EXPECT_LE(h->waits.size(), 40u);
  EXPECT_GE(h->waits.back(), 2'500'000'000);
  // The key came five seconds later on both clocks, within a couple of milliseconds.
  EXPECT_NEAR(static_cast<double>(machine::now_us() - m0), 5e6, 2000);
}

TEST(CorePace, TheClockKeepsTheGameAwakeButQuiet) {
  ClockHost* h = machine_on_a_clock();
  const std::int64_t t0 = h->t;
  std::int32_t last = dos_time();
  int seconds = 0;
  while (seconds < 5) {  // the guessing loop: the mouse and the clock, and a redraw each second
    mouse(3);
    const std::int32_t now = dos_time();
    if (now != last) {
      last = now;
      ++seconds;
      bar(0, 0, 10 + seconds, 10);
    }
  }
  EXPECT_NEAR((h->t - t0) / 1e9, 5.0, 0.15);
  // One wake-up a second: the host sleeps ahead of the polls, to each new second's frame.
  EXPECT_LE(h->waits.size(), 7u);
}

// While the game only watches its clock, input during a sleep taken ahead of the polls takes
// effect at the machine time of its coming, so that machine time keeps to the host's clock.
TEST(CorePace, InputWhileTheClockIsWatchedComesAtItsTime) {
  using machine::pace::kMs;
  for (const std::int64_t after_ms : {300, 1250, 2999}) {
    SCOPED_TRACE(after_ms);
    ClockHost* h = machine_on_a_clock();
    dos_time();
    const std::int64_t t0 = h->t, m0 = machine::now_us();
    h->arrivals = {{t0 + after_ms * kMs + 77, ClockHost::Arrival::Key, 'k'}};
    while (!kbhit()) {  // the guessing loop
      mouse(3);
      dos_time();
    }
    // Seen within a poll round of its coming, on both clocks.
    EXPECT_NEAR(static_cast<double>(machine::now_us() - m0), after_ms * 1000.0, 1500);
    EXPECT_NEAR(static_cast<double>(h->t - t0), after_ms * 1e6, 1.5e6);
    EXPECT_LE(h->waits.size(), static_cast<std::size_t>(after_ms / 1000 + 3));
    EXPECT_EQ(getch(), 'k');
  }
}

// The pace's contract: every state and event, and where each leads.
TEST(CorePace, TheStatesAndTheEventsThatMoveThem) {
  using machine::Pace;
  using S = Pace::State;
  using E = Pace::Event;
  struct Step {
    S from;
    E event;
    S to;
  };
  const Step steps[] = {
      {S::Busy, E::News, S::Active},      {S::Active, E::News, S::Active},
      {S::Quiet, E::News, S::Woken},      {S::Woken, E::News, S::Woken},
      {S::Busy, E::PacePoint, S::Busy},   {S::Active, E::PacePoint, S::Active},
      {S::Quiet, E::PacePoint, S::Quiet}, {S::Woken, E::PacePoint, S::Active},
      {S::Busy, E::EmptyPoll, S::Busy},   {S::Active, E::EmptyPoll, S::Busy},
      {S::Quiet, E::EmptyPoll, S::Quiet}, {S::Woken, E::EmptyPoll, S::Busy},
      {S::Busy, E::Slept, S::Quiet},      {S::Active, E::Slept, S::Woken},
      {S::Quiet, E::Slept, S::Quiet},     {S::Woken, E::Slept, S::Woken},
  };
  for (const Step& st : steps)
    EXPECT_EQ(Pace::next(st.from, st.event), st.to)
        << "from " << int(st.from) << " on event " << int(st.event);

  // What each state means to the pace.
  Pace p;
  EXPECT_EQ(p.state(), S::Busy);  // a fresh machine
  EXPECT_FALSE(p.news() || p.quiet() || p.woken());
  p.on(E::Slept);
  EXPECT_TRUE(p.quiet() && !p.news() && !p.woken());
  p.on(E::News);
  EXPECT_TRUE(p.quiet() && p.news() && p.woken());
  p.on(E::PacePoint);
  EXPECT_TRUE(!p.quiet() && p.news() && !p.woken());

  // The idle count: empty polls add up while nothing is news; news starts it again.
  Pace q;
  for (int i = 0; i < 7999; ++i) {
    q.on(E::EmptyPoll);
    q.on(E::PacePoint);
    q.count_empty_poll(machine::cost::kEmptyPollUs);
  }
  EXPECT_EQ(q.idle_us(), 1'999'750);
  EXPECT_FALSE(q.idle());
  q.on(E::News);  // news during the poll's own time: it does not count
  q.count_empty_poll(machine::cost::kEmptyPollUs);
  EXPECT_EQ(q.idle_us(), 0);
  q.on(E::EmptyPoll);
  for (int i = 0; i < 8000; ++i) q.count_empty_poll(machine::cost::kEmptyPollUs);
  EXPECT_TRUE(q.idle());
}

// A wait for input costs the polls the program would have made meanwhile: the time waited in
// whole microseconds (rounded down), in whole polls of 250 us (rounded up), at least one.
TEST(CorePace, AWaitCostsItsTimeInWholePolls) {
  struct Case {
    std::int64_t waited_ns, costs_us;
  };
  const Case cases[] = {
      {1, 250},
      {999, 250},
      {250'000, 250},
      {250'999, 250},
      {251'000, 500},
      {500'000, 500},
      {1'000'000, 1000},
      {7'777'777'777, 7'778'000},
      {7'777'500'999, 7'777'500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waited_ns);
    EXPECT_EQ(machine::Pace::wait_cost_us(c.waited_ns), c.costs_us);
    // On the text screen a key is waited for from the start, with no lead to take off.
    ClockHost* h = machine_on_a_clock(false);
    h->arrivals = {{h->t + c.waited_ns, ClockHost::Arrival::Key, 'k'}};
    EXPECT_EQ(getch(), 'k');
    ASSERT_EQ(h->handed_at_us.size(), 1u);
    EXPECT_EQ(h->handed_at_us[0], c.costs_us);
  }
  EXPECT_EQ(machine::Pace::wait_cost_us(0), 250);
}

// A loop that counts its polls and reads no clock, as the name cursor's, is not slept ahead of
// even in the second after a clock read: what it draws is shown at its own time.
TEST(CorePace, ALoopThatCountsPollsDrawsAtItsTime) {
  ClockHost* h = machine_on_a_clock();
  std::vector<std::int64_t> late_us;  // host time less machine time at each frame
  h->shown = [&](const machine::Frame&) { late_us.push_back(h->t / 1000 - machine::now_us()); };
  dos_time();
  for (int blink = 0; blink < 6; ++blink) {
    for (int i = 0; i < 2000; ++i) kbhit();  // half a second of polls
    bar(0, 0, 5 + blink, 5);
  }
  for (int i = 0; i < 100; ++i) kbhit();  // to the last one's frame
  ASSERT_GE(late_us.size(), 6u);
  const auto [lo, hi] = std::minmax_element(late_us.begin(), late_us.end());
  EXPECT_LE(*hi - *lo, 20'000);
}

// Each state as the host sees it: how long the sleeps are and what ends them.
TEST(CorePace, BusyQuietAndWokenAsTheHostSeesThem) {
  using machine::pace::kMs;
  {  // Busy: a program that draws between its polls sleeps in short batches, each at most the
     // short lead or its frame's time, never the quiet lead.
    ClockHost* h = machine_on_a_clock();
    h->waits.clear();
    for (int i = 0; i < 1200; ++i) {  // a poll, and something drawn that the next one sees
      mouse(3);
      bar(i % 600, 300, i % 600 + 2, 310);
    }
    EXPECT_GE(h->waits.size(), 8u);
    for (std::int64_t w : h->waits) EXPECT_LE(w, machine::pace::kFrameUs * 1000 + kMs);
  }
  {  // Quiet: after a sleep with nothing but empty polls, the sleeps grow to the long lead.
    ClockHost* h = machine_on_a_clock();
    pass(20);
    h->waits.clear();
    for (int i = 0; i < 6000; ++i) mouse(3);  // 1.5 s of polls, short of idle
    ASSERT_GE(h->waits.size(), 4u);
    for (std::size_t i = 1; i + 1 < h->waits.size(); ++i) {
      EXPECT_GE(h->waits[i], machine::pace::kQuietLeadNs - kMs) << i;
      EXPECT_LE(h->waits[i], machine::pace::kQuietLeadNs + kMs) << i;
    }
  }
  {  // Woken: a key during a quiet sleep ends it at once, on the host's clock; then the program
     // is busy again and its next sleep is a short one.
    ClockHost* h = machine_on_a_clock();
    pass(20);
    const std::int64_t arrival = h->t + 1'100 * kMs + 333;
    h->arrivals = {{arrival, ClockHost::Arrival::Key, 'w', 0, 0}};  // due as it comes
    while (!kbhit()) mouse(3);
    EXPECT_EQ(machine::core().pace.state(), machine::Pace::State::Woken);
    EXPECT_GE(h->t, arrival);
    EXPECT_LE(h->t - arrival, kMs);
    EXPECT_EQ(getch(), 'w');
    h->waits.clear();
    for (int i = 0; i < 200; ++i) mouse(3);
    ASSERT_FALSE(h->waits.empty());
    EXPECT_LE(h->waits.front(), machine::pace::kLeadNs + kMs);
  }
}

// The frame is the screen everywhere but under the arrow, wherever the arrow has been.
TEST(CorePresenter, TheArrowLeavesNothingBehind) {
  machine_on_a_clock();
  mouse(0);
  mouse(1);                                       // shown
  const auto screen_shown = [](int bx, int by) {  // bx, by: the arrow's box, or -1000
    const machine::Frame& f = machine::core().presenter.frame();
    const auto& v = machine::state().video;
    int other = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
        const bool in_box = x >= bx && x < bx + machine::kArrowW && y >= by && y < by + machine::kArrowH;
        if (!in_box && f.colour(i) != f.colours[v.pixels[i]]) ++other;
      }
    return other;
  };
  machine::core().input.pointer(300, 300);
  pass(20);
  ASSERT_EQ(machine::state().mouse.x, 300);
  ASSERT_EQ(machine::state().mouse.y, 300);
  EXPECT_EQ(screen_shown(300, 300), 0);
  EXPECT_EQ(machine::arrow_dot(1, 2), machine::ArrowDot::White);
  EXPECT_EQ(machine::core().presenter.frame().pixels[302 * 640 + 301], 15);  // the arrow's body
  setfillstyle(SOLID_FILL, 4);                                               // drawn under the arrow
  bar(290, 290, 330, 330);
  pass(20);
  EXPECT_EQ(screen_shown(300, 300), 0);
  machine::core().input.pointer(20, 400);
  pass(20);
  EXPECT_EQ(screen_shown(20, 400), 0);
  mouse(2);  // hidden
  pass(20);
  EXPECT_EQ(screen_shown(-1000, -1000), 0);
}

// What the hosts repaint from, held against what changed, frame after frame: every pixel that
// differs from the frame before lies in a marked row and within its columns; and a window scaled
// again only where the marks say, as the window and the page do, is the window scaled whole, with
// every window pixel that changed inside an area the scaler reports.
class MarksWatch {
 public:
  struct Faults {
    long count = 0;
    std::string first;  // the first one seen
  };
  long frames = 0;
  Faults unmarked, stale, unreported;

  void operator()(const machine::Frame& f) {
    ++frames;
    std::vector<std::uint32_t> now(f.pixels.size());
    for (std::size_t i = 0; i < now.size(); ++i) now[i] = f.colour(i);
    if (!f.all_changed && f.height == height_) check_marks(f, now);
    before_ = std::move(now);
    height_ = f.height;
    for (Window& w : windows_) check_window(w, f);
  }

 private:
  struct Window {
    int w, h, pitch;
    machine::Scaler s{};
    std::vector<std::uint32_t> shown{}, old{}, whole{};  // the window, before, scaled whole
    std::vector<std::uint8_t> reported{};                // inside an area the scaler reported
  };

  void fault(Faults& f, const std::string& what) {
    if (f.count++ == 0) f.first = "frame " + std::to_string(frames) + ": " + what;
  }

  void check_marks(const machine::Frame& f, const std::vector<std::uint32_t>& now) {
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * f.width + x;
        if (now[i] == before_[i]) continue;
        const bool in_columns = f.columns.empty() || (f.columns[y].first <= x && x < f.columns[y].second);
        if (!f.changed[y] || !in_columns) {
          std::ostringstream s;
          s << "pixel (" << x << ", " << y << ") changed, row marked " << int(f.changed[y]);
          if (!f.columns.empty())
            s << ", columns [" << f.columns[y].first << ", " << f.columns[y].second << ")";
          fault(unmarked, s.str());
        }
      }
  }

  void check_window(Window& w, const machine::Frame& f) {
    bool all = false;
    if (w.s.src_h != f.height) {  // a new picture size: the hosts start again, all drawn
      w.s = machine::Scaler(w.w, w.h, f.width, f.height);
      w.shown.assign(static_cast<std::size_t>(w.pitch) * w.h, 0x123456);
      all = true;
    }
    w.old = w.shown;
    const auto areas = w.s.scale(f, w.shown.data(), w.pitch, all);
    w.whole.assign(w.shown.size(), 0x654321);
    w.s.scale(f, w.whole.data(), w.pitch, true);
    w.reported.assign(w.shown.size(), 0);
    for (const auto& r : areas)
      for (int y = r.y; y < r.y + r.h; ++y)
        std::fill_n(w.reported.begin() + static_cast<std::ptrdiff_t>(y) * w.pitch + r.x, r.w, 1);
    const auto where = [&w](int x, int y) {
      return std::to_string(w.w) + " x " + std::to_string(w.h) + " window, (" + std::to_string(x) + ", " +
             std::to_string(y) + ")";
    };
    for (int y = 0; y < w.h; ++y)
      for (int x = 0; x < w.w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w.pitch + x;
        if (w.shown[i] != w.whole[i]) fault(stale, where(x, y) + " not scaled again");
        if (w.shown[i] != w.old[i] && !w.reported[i])
          fault(unreported, where(x, y) + " written outside the areas reported");
      }
  }

  std::vector<std::uint32_t> before_;
  int height_ = 0;
  // A whole scale, and a smoothed one (its pixels straddle two) with rows longer than the window.
  std::vector<Window> windows_{{1280, 960, 1280}, {800, 600, 808}};
};

TEST(CorePresenter, TheMarksCoverEveryChangedPixel) {
  ClockHost* h = machine_on_a_clock();
  MarksWatch watch;
  h->shown = std::ref(watch);
  mouse(0);
  mouse(1);
  bool hidden = false;
  std::mt19937 rng(19);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int px = 300, py = 200;
  for (int step = 0; step < 400; ++step) {
    // A few things between two frame boundaries, often at the arrow, its tip or where it was.
    for (int k = pick(1, 3); k > 0; --k) switch (pick(0, 9)) {
        case 0:  // anywhere, the corners and the edges included, where the arrow is cut off
          px = pick(0, 3) == 0 ? (pick(0, 1) ? 0 : 639) : pick(0, 639);
          py = pick(0, 3) == 0 ? (pick(0, 1) ? 0 : 479) : pick(0, 479);
          machine::core().input.pointer(px, py);
          break;
        case 1:
        case 2:  // a small step, the arrow overlapping where it was
          px = std::clamp(px + pick(-3, 3), 0, 639);
          py = std::clamp(py + pick(-3, 3), 0, 479);
          machine::core().input.pointer(px, py);
          break;
        case 3:
          mouse(hidden ? 1 : 2);
          hidden = !hidden;
          break;
        case 4:
        case 5: {  // drawn under the arrow
          setfillstyle(SOLID_FILL, pick(0, 15));
          const int x = px + pick(-15, 15), y = py + pick(-5, 20);
          bar(x, y, x + pick(0, 20), y + pick(0, 3));
          break;
        }
        case 6:  // a dot on the arrow's last rows
          putpixel(px + pick(0, 11), py + pick(16, 19), pick(0, 15));
          break;
        case 7: {  // anywhere
          setfillstyle(SOLID_FILL, pick(0, 15));
          const int x = pick(0, 639), y = pick(0, 479);
          bar(x, y, x + pick(0, 100), y + pick(0, 60));
          break;
        }
        case 8:  // a colour register: all that shows it changes
          if (pick(0, 3) == 0)
            setrgbpalette(kPaletteRegister[pick(1, 14)], pick(0, 63), pick(0, 63), pick(0, 63));
          break;
        default:  // the arrow away and back in one frame
          mouse(2);
          mouse(1);
          break;
      }
    pass(pick(1, 40));
  }
  EXPECT_GT(watch.frames, 200);
  EXPECT_EQ(watch.unmarked.count, 0) << watch.unmarked.first;
  EXPECT_EQ(watch.stale.count, 0) << watch.stale.first;
  EXPECT_EQ(watch.unreported.count, 0) << watch.unreported.first;
}

TEST(CoreInput, TheRulesOfTheKeyboardAndTheMouse) {
  machine_on_a_clock();
  mouse(0);
  REGS r{};
  r.x.ax = 7;
  r.x.cx = 100;
  r.x.dx = 200;
  int86(0x33, &r, &r);
  // Input takes effect from the next whole millisecond of machine time.
  machine::Input& in = machine::core().input;
  in.pointer(5, 300);
  in.button(1, true);
  in.button(1, false);  // shorter than a poll
  pass(2);
  EXPECT_EQ(machine::state().mouse.x, 100);  // kept within the range
  EXPECT_EQ(machine::state().mouse.y, 300);
  EXPECT_EQ(mouse(3).x.bx, 1);  // the click is held long enough to be seen
  pass(25);
  EXPECT_EQ(mouse(3).x.bx, 0);

  // The buffer takes 32 codes; what does not fit is dropped whole.
  in.keys(std::vector<std::uint8_t>(30, 'x'));
  in.keys({'y', 'y', 'y'});
  in.keys({'z', 'z'});
  pass(2);
  EXPECT_EQ(machine::state().keys.size(), 32u);
  EXPECT_EQ(machine::state().keys.back(), 'z');
  machine::state().keys.clear();

  // Alt+S turns the sound off and on; it never reaches the program.
  in.keys({0, 31});
  pass(2);
  EXPECT_TRUE(dos_muted());
  EXPECT_TRUE(machine::state().keys.empty());
  in.keys({0, 31});
  pass(2);
  EXPECT_FALSE(dos_muted());

  // On the text screen a click is Enter.
  closegraph();
  in.button(1, true);
  in.button(1, false);
  pass(30);
  ASSERT_EQ(machine::state().keys.size(), 1u);
  EXPECT_EQ(machine::state().keys.front(), 13);
}

TEST(CorePresenter, AFrameShowsTheScreenAsItStandsAtTheBoundary) {
  ClockHost* h = machine_on_a_clock();
  delay(40);
  const std::uint64_t shown = machine::core().presenter.frame().serial;
  // Drawn and rubbed out between two boundaries: never seen.
  delay(17 - static_cast<unsigned>(machine::now_us() / 1000 % 17));
  setfillstyle(SOLID_FILL, 4);
  bar(300, 300, 301, 301);
  setfillstyle(SOLID_FILL, 0);
  bar(300, 300, 301, 301);
  delay(20);
  EXPECT_EQ(machine::core().presenter.frame().serial, shown);
  // Drawn and left: seen at the next boundary, through the colour registers.
  setfillstyle(SOLID_FILL, 4);
  bar(300, 300, 301, 301);
  delay(20);
  const machine::Frame& f = machine::core().presenter.frame();
  EXPECT_EQ(f.serial, shown + 1);
  const auto red = machine::palette_colours(machine::state().video)[4];
  EXPECT_EQ(f.colour(300 * 640 + 300), (std::uint32_t{red.r} << 16) | (red.g << 8) | red.b);
  EXPECT_GT(h->frames, 0);
}

TEST(CoreSpeaker, TheVoiceClosesAfterSilenceAndATuneStillStartsOnTime) {
  ClockHost* h = machine_on_a_clock();
  sound(440);
  delay(100);
  nosound();
  EXPECT_EQ(h->voices_opened, 1);
  const std::int64_t silent_from = h->t;
  while (h->voices_closed == 0 && h->t - silent_from < 10'000'000'000) mouse(3);
  EXPECT_EQ(h->voices_closed, 1);
  EXPECT_NEAR((h->t - silent_from) / 1e9, 2.0, 0.2);
  // The next tone opens it again, and sounds at its own instant of the clock.
  delay(50);
  const std::int64_t due = machine::core().clock.due_ns();
  sound(880);
  EXPECT_EQ(h->voices_opened, 2);
  ASSERT_FALSE(h->tones.empty());
  EXPECT_EQ(h->tones.back(), (std::pair<std::int64_t, unsigned>{due, 880}));
  nosound();
}

}  // namespace
