// The machine: mouse driver services, key codes from a script, the speaker log, the generator,
// the far heap and the script's errors.
#include "platform/core/machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"

using testing_support::fresh_machine;
namespace fs = std::filesystem;

namespace {

// Sends one request through the mouse interrupt, 0x33. The function number goes in ax, and the
// registers not passed in start at zero. The same struct serves as input and output, so the
// returned registers hold the driver's answer. The tests use 0 to reset, 1 to show, 2 to hide, 3
// to read buttons (bx) and position (cx, dx), and 7 and 8 to set the horizontal and vertical range
// from cx to dx.
REGS call(int ax, int cx = 0, int dx = 0) {
  REGS r{};
  r.x.ax = static_cast<std::uint16_t>(ax);
  r.x.cx = static_cast<std::uint16_t>(cx);
  r.x.dx = static_cast<std::uint16_t>(dx);
  int86(0x33, &r, &r);
  return r;
}

}  // namespace

TEST(MachineMouse, ResetHidesAndCounterNests) {
  fresh_machine("wait 100000");
  EXPECT_EQ(call(0).x.ax, 0xFFFF);
  auto& m = machine::state().mouse;
  EXPECT_EQ(m.counter, -1);  // hidden after a reset
  call(1);
  EXPECT_EQ(m.counter, 0);
  call(1);
  EXPECT_EQ(m.counter, 0);  // show never raises it above visible
  // From 0 the two hides go down to -2, so the one show that follows reaches only -1.
  call(2);
  call(2);
  call(1);
  EXPECT_EQ(m.counter, -1);  // two hides need two shows
  call(1);
  EXPECT_EQ(m.counter, 0);
}

TEST(MachineMouse, RangeConfinesScriptMoves) {
  // Both moves land outside the range set below, one past each end, so 700 must read back as 638
  // and -5 as 0.
  fresh_machine("move 700 500\nwait 10\nmove -5 -5\nwait 100000");
  call(0);
  call(7, 0, 638);
  call(8, 0, 478);
  // Five milliseconds fall inside the script's first wait, so only the first move has happened.
  // The later delay of 10 brings the clock to 15, past the second move.
  delay(5);
  auto r = call(3);
  EXPECT_EQ(r.x.cx, 638);
  EXPECT_EQ(r.x.dx, 478);
  delay(10);
  r = call(3);
  EXPECT_EQ(r.x.cx, 0);
  EXPECT_EQ(r.x.dx, 0);
}

TEST(MachineMouse, ButtonsFollowTheScript) {
  fresh_machine("click 10 20\ndown right\nwait 30\nup right\nwait 100000");
  call(0);
  delay(1);
  // Function 3 gives the buttons as bits, 1 for the left and 2 for the right.
  EXPECT_EQ(call(3).x.bx, 1);
  delay(51);
  EXPECT_EQ(call(3).x.bx, 2);  // the right button went down as the click ended
  delay(30);
  EXPECT_EQ(call(3).x.bx, 0);
}

TEST(MachineMouse, NoMouseMeansResetAnswersZero) {
  // A program learns whether there is a driver from ax after the reset: 0xFFFF with a mouse, 0
  // without.
  fresh_machine("nomouse\nwait 1000");
  EXPECT_EQ(call(0).x.ax, 0);
}

TEST(MachineKeys, TypedTextGivesCodePage850Codes) {
  // A typed character becomes one code, while the key command queues its numbers as they stand. An
  // extended key is read as 0 and then its scan code, which takes two getch calls. The closing
  // wait keeps the script from ending before kbhit is asked.
  fresh_machine("type aÑñçÇé·\nkey 0 72 27\nwait 100000");
  const int expected[] = {'a', 165, 164, 135, 128, 130, 250, 0, 72, 27};
  for (int code : expected) EXPECT_EQ(getch(), code);
  EXPECT_EQ(kbhit(), 0);
}

TEST(MachineKeys, ScriptEndWhileWaitingEndsWithStatus3) {
  // With no wait after the key, the script is used up by the first getch. The second could never
  // be answered, so it must throw rather than block.
  fresh_machine("key 13");
  EXPECT_EQ(getch(), 13);
  try {
    getch();
    FAIL() << "getch returned after the script ended";
  } catch (const machine::ProgramExit& e) {
    EXPECT_EQ(e.status, 3);
  }
}

TEST(MachineSpeaker, LogsEveryChangeInVirtualMilliseconds) {
  testing_support::TempDir dir;
  machine::reset();
  machine::HeadlessOptions o;
  o.script = "wait 100000";
  o.speaker_log = (dir / "speaker.log").string();
  machine::install(machine::make_headless(o));
  delay(10);
  sound(440);
  delay(5);
  sound(440);  // no change, no line
  sound(18);   // too low to sound: the speaker stays as it was
  sound(220);
  delay(100);
  nosound();
  nosound();
  // Removing the host finishes the log, so this has to come before the file is read.
  machine::install(nullptr);
  const auto log = testing_support::read_speaker_log(dir / "speaker.log");
  // The changes fall at 10, at 10 + 5 = 15 and at 15 + 100 = 115. The repeated 440, the 18 and the
  // second nosound leave no entry.
  const std::vector<std::pair<long, long>> expected = {{10, 440}, {15, 220}, {115, 0}};
  EXPECT_EQ(log, expected);
}

TEST(MachineClock, StartsAtTheEpochAndFollowsVirtualTime) {
  fresh_machine("wait 100000");
  const auto t0 = dos_time();
  EXPECT_EQ(t0, machine::kDefaultEpoch);
  // The clock counts whole seconds, so 2.5 s adds 2.
  delay(2500);
  EXPECT_EQ(dos_time(), t0 + 2);
}

TEST(MachineRand, SameSequenceForTheSameSeed) {
  dos_srand(1);
  // The C standard's sample generator.
  EXPECT_EQ(dos_rand(), 16838);
  EXPECT_EQ(dos_rand(), 5758);
  EXPECT_EQ(dos_rand(), 10113);
  // Seeding must restart the whole sequence, whatever was drawn before.
  dos_srand(12345);
  const int a = dos_rand();
  dos_srand(12345);
  EXPECT_EQ(dos_rand(), a);
  // The upper bound matters to whoever scales a draw by n / 32768: a value of 32768 would give n,
  // one past the last index.
  for (int i = 0; i < 1000; ++i) {
    const int v = dos_rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

TEST(MachineHeap, FailsBeyondItsSizeAndGivesBack) {
  fresh_machine("heap 1000\nwait 1000");
  void* a = farmalloc(600);
  ASSERT_NE(a, nullptr);
  // 600 + 600 is over the 1000 bytes, so the second request fails while the first block is held.
  EXPECT_EQ(farmalloc(600), nullptr);
  farfree(a);
  // A request for exactly the heap's size succeeds, which also shows that the freed block was
  // given back in full.
  void* b = farmalloc(1000);
  EXPECT_NE(b, nullptr);
  farfree(b);
}

TEST(MachineScript, BadLinesNameTheirLine) {
  const char* scripts[] = {"wait 10\nmove 1\n", "# comment\n\njump 3 4\n", "key 300\n", "wait -1\n",
                           "down middle\n"};
  // Runs parallel to the scripts above, and the loop's bound of 5 must grow with both. The 3 shows
  // that comments and blank lines are counted too.
  const int lines[] = {2, 3, 1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    machine::HeadlessOptions o;
    o.script = scripts[i];
    try {
      // The error comes from building the host, before anything is installed or run.
      machine::make_headless(o);
      ADD_FAILURE() << "accepted: " << scripts[i];
    } catch (const machine::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(lines[i])), std::string::npos)
          << e.what();
    }
  }
}

TEST(MachineText, WritesCellsAndTheTerminalInUtf8) {
  fresh_machine("wait 1000", false);
  // Puts the cursor at the top left, which the cell indexes below rely on, and is done before the
  // capture so that only the text is compared.
  clrscr();
  ::testing::internal::CaptureStdout();
  text_write("L'arxiu \x80\xA4\nx");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "L'arxiu Çñ\nx");
  const auto& t = machine::state().text;
  // "L'arxiu " fills cells 0 to 7, so the next byte is in cell 8, kept as its code page 850 value.
  // The line feed moves on to the second row, which starts at cell 80.
  EXPECT_EQ(t.cells[8], 0x80);
  EXPECT_EQ(t.cells[80], 'x');
}

// What a replay cannot be asked: each is a clear message and status 2 at once, and nothing is
// written where it must not be.
TEST(MachineScript, LimitsOfAReplay) {
  testing_support::TempDir dir;
  // One long comment line, so that only its size can be the reason to refuse it.
  const std::string big(17u << 20, '#');
  testing_support::write_file(dir / "big.txt", big);
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  struct Case {
    const char* what;
    // Left empty where QUILM_SCRIPT in the environment names the script instead.
    std::string script;
    std::map<std::string, std::string> env;
    // A part of the message expected on stderr.
    const char* says;
  };
  std::string days;  // the waits that used to overflow the clock
  for (int i = 0; i < 109'600; ++i) days += "wait 86400000\n";
  const Case cases[] = {
      {"a wait of 2^40 ms", "wait 1099511627776\n", {}, "line 1"},
      {"109,600 waits of a day", days, {}, "line 2: the script runs past a day"},
      {"a click past a day", "wait 86399990\nclick 1 1\n", {}, "line 2: the script runs past a day"},
      {"a wait beyond 64 bits", "wait 99999999999999999999999\n", {}, "line 1"},
      {"a key beyond 64 bits", "key 18446744073709551616\n", {}, "line 1"},
      {"a heap beyond 64 bits", "heap 18446744073709551617\n", {}, "line 1"},
      {"a move beyond 64 bits", "move 1 -9223372036854775809\n", {}, "line 1"},
      {"a program still running after a day", "wait 86400000\n", {}, "ran past its limit of a day"},
      {"an epoch beyond the clock", "wait 10\n", {{"QUILM_EPOCH", "9223372036854775807"}}, "QUILM_EPOCH"},
      {"a negative epoch", "wait 10\n", {{"QUILM_EPOCH", "-5"}}, "QUILM_EPOCH"},
      {"a folder as the script", "", {{"QUILM_SCRIPT", (dir / "folder").string()}}, "not a file"},
      {"a device as the script", "", {{"QUILM_SCRIPT", "/dev/zero"}}, "not a file"},
      {"a script of 17 MiB", "", {{"QUILM_SCRIPT", (dir / "big.txt").string()}}, "MiB"},
      {"a shot into a pipe", "wait 100\nshot pipe\n", {}, "cannot write the shot pipe"},
      {"a shot into no folder", "wait 100\nshot nowhere/s.png\n", {}, "cannot write the shot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs the program itself in the same folder, so the checks after the loop cover
    // what all of them left behind.
    const auto r = testing_support::run_quilm(dir.path, c.script, {}, c.env);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe")) << "the pipe is left as it was";
  for (const auto& e : fs::directory_iterator(dir.path))
    EXPECT_NE(e.path().extension(), ".part") << "no scratch file left: " << e.path();
}

TEST(MachineKeys, TypedCharactersWithoutACodePage850FormTypeNothing) {
  // Neither the euro nor the snowman may leave a code or a substitute between the two letters.
  fresh_machine("type a€☃b\nwait 1000");
  delay(1);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 'b');
  EXPECT_EQ(kbhit(), 0);
}
