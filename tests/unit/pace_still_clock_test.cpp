// The pace on a host that says it keeps to its clock but whose clock stands still while it waits
// (a replay's host behind a wrapper that forwards all but its pace, as the soak driver's does):
// the game's loop is not slept ahead of for ever, and machine time runs as in a replay.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"

namespace {

class StillClock final : public machine::Host {
 public:
  explicit StillClock(std::unique_ptr<machine::Host> b) : b_(std::move(b)) {}
  std::int64_t now_ns() override { return b_->now_ns(); }
  std::int64_t clock_seconds() override { return b_->clock_seconds(); }
  std::int64_t wait(std::int64_t deadline_ns) override {
    ++waits;
    return b_->wait(deadline_ns);
  }
  void pump(machine::Input& input, std::int64_t machine_us) override { b_->pump(input, machine_us); }
  bool open_display() override { return b_->open_display(); }
  void present(const machine::Frame& f) override { b_->present(f); }
  void tone(std::int64_t at_ns, unsigned hz) override { b_->tone(at_ns, hz); }
  std::int64_t wait_text_key(machine::Input& input, std::int64_t machine_us) override {
    return b_->wait_text_key(input, machine_us);
  }
  int waits = 0;

 private:
  std::unique_ptr<machine::Host> b_;
};

TEST(PaceStillClock, TheGuessingLoopRunsItsSecondsWithoutSleepingAhead) {
  machine::reset();
  auto h = std::make_unique<StillClock>(machine::make_headless(machine::HeadlessOptions{}));
  StillClock* host = h.get();
  machine::install(std::move(h));
  int d = VGA, m = VGAHI;
  initgraph(&d, &m, "");
  bar(10, 10, 20, 20);
  REGS r{};
  std::int32_t last = dos_time();
  for (int seconds = 0; seconds < 5;) {  // the mouse and the clock, and a redraw each second
    r.x.ax = 3;
    int86(0x33, &r, &r);
    if (const std::int32_t now = dos_time(); now != last) {
      last = now;
      bar(0, 0, 10 + ++seconds, 5);
    }
  }
  EXPECT_NEAR(machine::now_us() / 1e6, 5.0, 1.0);
  EXPECT_LE(host->waits, 3);  // three waits that did not move its clock, and no more
}

}  // namespace
