// Replays of the title screen: what it shows, and stepping through the themes with the arrows.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace {

using testing_support::dac_rgb;
using testing_support::Image;
using testing_support::Rgb;

// The game's colours once faded in, by palette index.
const Rgb kNegre = dac_rgb(0, 0, 0), kBlau = dac_rgb(0, 0, 38), kGris = dac_rgb(38, 38, 38),
          kVermell = dac_rgb(36, 0, 0), kBlauClar = dac_rgb(0, 0, 56), kCianClar = dac_rgb(0, 56, 56),
          kGroc = dac_rgb(56, 56, 0), kBlanc = dac_rgb(56, 56, 56);
const Rgb kLletres[6] = {dac_rgb(22, 22, 22), dac_rgb(0, 0, 56), dac_rgb(0, 56, 0),
                         dac_rgb(0, 56, 56),  dac_rgb(56, 0, 0), dac_rgb(56, 0, 56)};

using testing_support::comptar;
using testing_support::iguals;

// The title screen comes up whole: the word in colours 8 on, the key box, the chooser.
TEST(TitleReplay, ShowsTheTitleScreen) {
  testing_support::TempDir dir;
  const auto r = testing_support::run_replay(dir.path, "title_screen");
  EXPECT_EQ(r.status, 3) << r.err;
  const Image im = testing_support::read_png(dir / "t.png");
  // "LETRAS": letter i centred at x = 239 + 32 i, its bottom at y = 56, in colour 8 + i.
  for (int i = 0; i < 6; ++i) {
    const int x = 239 + 32 * i;
    EXPECT_GE(comptar(im, kLletres[i], x - 12, 14, x + 12, 58), 20) << "letter " << i;
  }
  // The key box: blue inside a thick light-blue frame, its two lines in light cyan.
  EXPECT_EQ(im.at(405, 325), kBlau);
  for (int x : {399, 400, 401}) EXPECT_EQ(im.at(x, 340), kBlauClar);
  EXPECT_GE(comptar(im, kCianClar, 410, 326, 612, 354), 100);
  // The selector: grey arrow buttons around a white field naming the first theme, 2GUERRA.
  EXPECT_EQ(im.at(234, 202), kGris);
  EXPECT_EQ(im.at(378, 202), kGris);
  EXPECT_EQ(im.at(264, 185), kBlanc);
  EXPECT_GE(comptar(im, kNegre, 285, 189, 345, 199), 40);
  // The caption "Tema" in white and the help button's face.
  EXPECT_GE(comptar(im, kBlanc, 295, 222, 345, 245), 20);
  EXPECT_EQ(im.at(32, 355), kGris);
  // The description, yellow over a red outline, centred on y = 150.
  EXPECT_GE(comptar(im, kGroc, 100, 135, 540, 165), 100);
  EXPECT_GE(comptar(im, kVermell, 100, 135, 540, 165), 100);
}

// The up arrow shows the next theme's description and name; the down arrow brings both back.
TEST(TitleReplay, ArrowsStepThroughThemes) {
  testing_support::TempDir dir;
  const auto r = testing_support::run_replay(dir.path, "title_arrows");
  EXPECT_EQ(r.status, 3) << r.err;
  const Image a = testing_support::read_png(dir / "a.png"), b = testing_support::read_png(dir / "b.png"),
              c = testing_support::read_png(dir / "c.png");
  EXPECT_FALSE(iguals(a, b, 0, 100, 639, 175));    // another description
  EXPECT_FALSE(iguals(a, b, 261, 183, 369, 203));  // another name
  EXPECT_GE(comptar(b, kGroc, 100, 135, 540, 165), 100);
  EXPECT_TRUE(iguals(a, c, 0, 100, 639, 175));
  EXPECT_TRUE(iguals(a, c, 261, 183, 369, 203));
}

// With --keyboard, Right and Left step the theme as the arrow buttons do (the same name and
// description), F1 opens the help, Enter starts the game. Without it, the first key starts.
TEST(TitleReplay, KeyboardStepsThemesOpensHelpAndStarts) {
  testing_support::TempDir clics, tecles, sense;
  ASSERT_EQ(testing_support::run_replay(clics.path, "title_arrows").status, 3);
  const auto r = testing_support::run_replay(tecles.path, "comfort_keyboard_title", {"--keyboard"});
  EXPECT_EQ(r.status, 3) << r.err;
  for (const char* n : {"a.png", "b.png", "c.png"}) {
    SCOPED_TRACE(n);
    const Image c = testing_support::read_png(clics / n), t = testing_support::read_png(tecles / n);
    EXPECT_TRUE(iguals(c, t, 0, 100, 639, 175));    // the description
    EXPECT_TRUE(iguals(c, t, 230, 182, 400, 207));  // the selector, its buttons raised again
  }
  const Image p1 = testing_support::read_png(tecles / "p1.png"),
              t = testing_support::read_png(tecles / "t.png"),
              joc = testing_support::read_png(tecles / "joc.png"),
              a = testing_support::read_png(tecles / "a.png");
  EXPECT_GE(comptar(p1, dac_rgb(56, 0, 56), 5, 16, 164, 24), 60);  // the help's first heading
  EXPECT_TRUE(iguals(a, t, 261, 183, 369, 203));                   // back on the title, the first theme
  EXPECT_GE(comptar(t, kCianClar, 410, 326, 612, 354), 100);       // and its key box
  EXPECT_EQ(comptar(joc, kCianClar, 410, 326, 612, 354), 0);       // the game: the key box is gone
  EXPECT_EQ(comptar(joc, kGroc, 100, 135, 540, 165), 0);
  // Comfort off: the right arrow's first code starts the game at once.
  EXPECT_EQ(testing_support::run_replay(sense.path, "comfort_keyboard_title").status, 3);
  const Image b = testing_support::read_png(sense / "b.png");
  EXPECT_EQ(comptar(b, kCianClar, 410, 326, 612, 354), 0);
}

}  // namespace
