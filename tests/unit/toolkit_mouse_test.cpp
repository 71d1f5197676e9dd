// The mouse layer: driver start-up and its failure, the pointer counter, the strict hit rule on
// 16-bit unsigned numbers, clic's three results and the release wait.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

// A script kept alive long after its last event, so that polls do not end the run.
std::string viu(const std::string& script) { return script + "\nwait 600000\nup right\n"; }

std::int64_t ara_us() { return machine::now_us(); }

void posar_lectura(int x, int y, int botons = 1) {
  regs.x.cx = static_cast<std::uint16_t>(x);
  regs.x.dx = static_cast<std::uint16_t>(y);
  regs.x.bx = static_cast<std::uint16_t>(botons);
}

TEST(ToolkitMouse, StartUpConfinesThePointerAndShowsIt) {
  testing_support::fresh_machine(viu("move 700 500"));
  activar_ratoli();
  const auto& m = machine::state().mouse;
  EXPECT_EQ(m.counter, 0);
  EXPECT_EQ(m.min_x, 0);
  EXPECT_EQ(m.max_x, 638);
  EXPECT_EQ(m.min_y, 0);
  EXPECT_EQ(m.max_y, 478);
  EXPECT_EQ(clic(0, 0, 640, 480), -1);  // the left button is up
  EXPECT_EQ(regs.x.cx, 638);
  EXPECT_EQ(regs.x.dx, 478);
}

TEST(ToolkitMouse, NoDriverEndsOnTheMouseErrorScreen) {
  for (Llengua l : {kCastella, kCatala}) {
    testing_support::fresh_machine("nomouse\nkey 13");
    llengua = l;
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      activar_ratoli();
    } catch (const machine::ProgramExit& e) {
      status = e.status;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1) << l;
    EXPECT_NE(out.find(l == kCastella ? "no dispone de ratón" : "no té ratolí"), std::string::npos) << out;
  }
}

TEST(ToolkitMouse, HideAndShowNest) {
  testing_support::fresh_machine();
  activar_ratoli();
  aturar_ratoli();
  aturar_ratoli();
  mostrar_ratoli();
  EXPECT_EQ(machine::state().mouse.counter, -1);
  mostrar_ratoli();
  EXPECT_EQ(machine::state().mouse.counter, 0);
}

TEST(ToolkitMouse, HitRuleLeavesOutTheLeftColumnAndTopRow) {
  struct Cas {
    int x, y, dins;
  };
  // Rectangle 100, 50, 20 x 10: drawn over columns 100..119 and rows 50..59.
  const Cas casos[] = {{100, 55, 0}, {101, 55, 1}, {119, 55, 1}, {120, 55, 0}, {110, 50, 0},
                       {110, 51, 1}, {110, 59, 1}, {110, 60, 0}, {0, 0, 0},    {119, 59, 1}};
  testing_support::fresh_machine();
  for (const auto& c : casos) {
    posar_lectura(c.x, c.y);
    EXPECT_EQ(clicc(100, 50, 20, 10), c.dins) << c.x << "," << c.y;
  }
}

TEST(ToolkitMouse, HitRuleComparesUnsignedNumbers) {
  testing_support::fresh_machine();
  posar_lectura(5, 5);
  EXPECT_EQ(clicc(-10, 0, 30, 30), 0);  // -10 is 65526: nothing lies right of it
  EXPECT_EQ(clicc(0, -10, 30, 30), 0);
  EXPECT_EQ(clicc(-10, -10, 700, 700), 0);
  EXPECT_EQ(clicc(0, 0, 30, 30), 1);
}

TEST(ToolkitMouse, ClicReadsTheButtonsThenTestsThePosition) {
  testing_support::fresh_machine(
      viu("move 110 55\n"
          "wait 10\ndown\n"
          "wait 10\nmove 300 300\n"
          "wait 10\nup\ndown right"));
  EXPECT_EQ(clic(100, 50, 20, 10), -1);  // up, though inside
  delay(15);
  EXPECT_EQ(clic(100, 50, 20, 10), 1);
  EXPECT_EQ(regs.x.cx, 110);
  delay(10);
  EXPECT_EQ(clic(100, 50, 20, 10), 0);  // down, outside
  delay(10);
  EXPECT_EQ(clic(300, 300, 20, 10), -1);  // only the right button
  EXPECT_EQ(regs.x.bx, 2);
}

TEST(ToolkitMouse, ClicTestsTheLastReadingEvenAcrossHideAndShow) {
  testing_support::fresh_machine(viu("move 110 55\ndown\nwait 10\nmove 400 400"));
  activar_ratoli();
  ASSERT_EQ(clic(100, 50, 20, 10), 1);
  delay(20);  // the pointer has moved away since
  aturar_ratoli();
  mostrar_ratoli();
  EXPECT_EQ(clicc(100, 50, 20, 10), 1);
}

TEST(ToolkitMouse, ReleaseWaitTakesAReadingAndFiftyMillisecondsAtLeast) {
  testing_support::fresh_machine(viu(""));
  std::int64_t t0 = ara_us();
  esborra_ratoli_clic();
  EXPECT_GE(ara_us() - t0, 50'000);
  EXPECT_LT(ara_us() - t0, 60'000);
}

TEST(ToolkitMouse, ReleaseWaitWaitsForBothButtons) {
  testing_support::fresh_machine(viu("down\ndown right\nwait 300\nup\nwait 200\nup right"));
  esborra_ratoli_clic();
  EXPECT_GE(ara_us(), 500'000);
  EXPECT_LT(ara_us(), 560'000);
  EXPECT_EQ(regs.x.bx & 3, 0);
}

}  // namespace
