// Replays of the help screen: its two pages from the title screen, and the way back to it.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace {

using testing_support::dac_rgb;
using testing_support::Image;
using testing_support::Rgb;

const Rgb kMagenta = dac_rgb(56, 0, 56), kBlanc = dac_rgb(56, 56, 56), kGroc = dac_rgb(56, 56, 0);

using testing_support::comptar;
using testing_support::iguals;

// Keys typed ahead on page 1 go with the one that turns it; the title screen comes back after
// page 2 with the same theme, as often as the help is opened.
TEST(TitleHelpReplay, TwoPagesThenTheTitleScreenAgain) {
  testing_support::TempDir dir;
  const auto r = testing_support::run_replay(dir.path, "title_help");
  EXPECT_EQ(r.status, 3) << r.err << r.out;

  const Image t1 = testing_support::read_png(dir / "t1.png"), p1 = testing_support::read_png(dir / "p1.png"),
              p2 = testing_support::read_png(dir / "p2.png");
  // Headings in light magenta at y = 20: page 1's is 20 characters wide, page 2's 25.
  EXPECT_GE(comptar(p1, kMagenta, 5, 16, 164, 24), 60);
  EXPECT_EQ(comptar(p1, kMagenta, 170, 16, 204, 24), 0);
  EXPECT_GE(comptar(p2, kMagenta, 170, 16, 204, 24), 10);
  // The hyphens under them, at y = 30.
  EXPECT_GE(comptar(p1, kMagenta, 5, 27, 164, 32), 80);
  EXPECT_GE(comptar(p2, kMagenta, 5, 27, 204, 32), 100);
  // The continuation line at y = 460, after 39 spaces (x = 317).
  for (const Image* p : {&p1, &p2}) {
    EXPECT_EQ(comptar(*p, kBlanc, 5, 455, 315, 465), 0);
    EXPECT_GE(comptar(*p, kBlanc, 317, 455, 620, 465), 100);
  }
  // Page 2's last text line is at y = 340; nothing is written between it and y = 460.
  EXPECT_GE(comptar(p2, kBlanc, 5, 335, 520, 345), 100);
  EXPECT_EQ(comptar(p2, kBlanc, 0, 350, 639, 450), 0);

  // Back on the title screen, still on the second theme, each time.
  for (const char* f : {"t2.png", "t3.png"}) {
    SCOPED_TRACE(f);
    const Image t = testing_support::read_png(dir / f);
    EXPECT_TRUE(iguals(t, t1, 260, 182, 370, 204));  // the selector's field
    EXPECT_TRUE(iguals(t, t1, 399, 317, 621, 364));  // the key box
    EXPECT_GE(comptar(t, kGroc, 100, 135, 540, 165), 100);
  }
}

}  // namespace
