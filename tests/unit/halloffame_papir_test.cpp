// The hall-of-fame picture: the dotted background, the scroll, and the play-again question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halloffame/llibre.h"
#include "platform/core/machine.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

int pixel(int x, int y) { return machine::state().video.pixels[y * machine::kWidth + x]; }

// Dot spacing by row and by column, as ranges of the picture.
int row_spacing(int r) {
  if (r <= 1) return 1;
  if (r < 240)
    return r <= 35 ? 2 : r <= 69 ? 3 : r <= 103 ? 4 : r <= 138 ? 5 : r <= 172 ? 6 : r <= 206 ? 7 : 8;
  return r >= 445 ? 2 : r >= 411 ? 3 : r >= 377 ? 4 : r >= 342 ? 5 : r >= 308 ? 6 : r >= 274 ? 7 : 8;
}
int column_spacing(int k) {
  if (k == 1) return 1;
  if (k < 320)
    return k <= 46 ? 2 : k <= 92 ? 3 : k <= 138 ? 4 : k <= 183 ? 5 : k <= 229 ? 6 : k <= 275 ? 7 : 8;
  return k >= 594 ? 2 : k >= 548 ? 3 : k >= 502 ? 4 : k >= 457 ? 5 : k >= 411 ? 6 : k >= 365 ? 7 : 8;
}

TEST(Scroll, BackgroundDots) {
  testing_support::fresh_machine();
  pant();
  // Column 320 has no dots of its own: it shows the rows' spacing; row 240 shows the columns'.
  for (int r = 1; r < 479; ++r) {
    if (r == 240) continue;
    const int dot = r < 240 ? 1 : 5;
    EXPECT_EQ(pixel(320, r), 320 % row_spacing(r) == 0 ? dot : 8) << "row " << r;
  }
  for (int k = 1; k < 639; ++k) {
    if (k == 320) continue;
    const int dot = k < 320 ? 1 : 5;
    EXPECT_EQ(pixel(k, 240), 240 % column_spacing(k) == 0 ? dot : 8) << "column " << k;
  }
  EXPECT_EQ(pixel(320, 240), 8);
  // Columns cover rows where they meet: a magenta column dot over a blue row dot.
  EXPECT_EQ(pixel(600, 10), 5);
  EXPECT_EQ(pixel(600, 11), 1);
  int border = 0;
  for (int i = 0; i < 640; ++i) border += (pixel(i, 0) == 12) + (pixel(i, 479) == 12);
  for (int i = 0; i < 480; ++i) border += (pixel(0, i) == 12) + (pixel(639, i) == 12);
  EXPECT_EQ(border, 2 * 640 + 2 * 480);
}

TEST(Scroll, PaperTacksEdgesAndHeading) {
  std::vector<int> heading[2];
  for (int l = 0; l < 2; ++l) {
    testing_support::fresh_machine();
    llengua = static_cast<Llengua>(l);
    obrir_papir();
    EXPECT_EQ(pixel(320, 216), 15);  // the sheet
    EXPECT_EQ(pixel(320, 30), 15);   // the upper roll
    EXPECT_EQ(pixel(320, 400), 15);  // the lower roll
    for (int x : {137, 487})
      for (int y : {61, 370}) EXPECT_EQ(pixel(x, y), 7) << x << "," << y;  // the tacks
    EXPECT_EQ(pixel(90, 200), 6);                                          // the left edge, 3 pixels wide
    EXPECT_EQ(pixel(89, 230), 6);
    EXPECT_EQ(pixel(490, 216), 6);  // the right edge
    EXPECT_EQ(pixel(41, 217), 8);   // the background beside the paper, between dots
    for (int y = 40; y < 90; ++y)
      for (int x = 180; x < 480; ++x) heading[l].push_back(pixel(x, y));
    int letters = 0;
    for (int v : heading[l]) letters += v == 12;
    EXPECT_GT(letters, 100);
  }
  EXPECT_NE(heading[0], heading[1]) << "the heading follows the language";
}

TEST(Scroll, TableRowsOnThePaper) {
  testing_support::fresh_machine();
  obrir_papir();
  for (arx& r : arxiu) {
    std::snprintf(r.nom, sizeof r.nom, "%-24s", "");
    std::snprintf(r.punts, sizeof r.punts, "000");
  }
  std::snprintf(arxiu[2].nom, sizeof arxiu[2].nom, "%-24s", "Marta");
  treu_hit_parade();
  auto count = [](int x0, int x1, int fila) {
    int n = 0;
    for (int y = 90 + 25 * fila; y < 90 + 25 * fila + 20; ++y)
      for (int x = x0; x < x1; ++x) n += pixel(x, y) == 12;
    return n;
  };
  EXPECT_GT(count(118, 220, 2), 0);
  EXPECT_EQ(count(118, 300, 1), 0);
  for (int fila = 0; fila < 10; ++fila) EXPECT_GT(count(420, 478, fila), 0) << "score of row " << fila;
  EXPECT_EQ(count(476, 520, 5), 0) << "scores end at x = 475";
}

TEST(Scroll, PlayAgainAnswer) {
  struct Case {
    int x, y, answer;
  };
  const std::vector<Case> cases = {
      {522, 451, 1}, {495, 434, 1}, {549, 468, 1},  // inside, the far edges included
      {494, 451, 0}, {522, 433, 0}, {550, 451, 0},  // left and top edge lines, past the right
      {595, 451, 0}, {300, 200, 0},                 // the no button, the background
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    testing_support::fresh_machine("wait 100\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) +
                                   "\n");
    EXPECT_EQ(seguir_jugant(), c.answer);
  }
  // A button still held when the question is drawn answers at once.
  testing_support::fresh_machine("move 522 451\ndown\nwait 100\nup\n");
  llengua = kCatala;
  EXPECT_EQ(seguir_jugant(), 1);
}

// With the keyboard comfort, keys answer too: S (Sí) and Enter yes, N and Escape no; any other
// key, a function key with its second code, is used up. Without it no key answers.
TEST(Scroll, PlayAgainByKeys) {
  struct Case {
    const char* keys;
    int answer;
  };
  const Case cases[] = {
      {"83", 1}, {"115", 1},    {"13", 1},       {"78", 0},      {"110", 0},
      {"27", 0}, {"120 83", 1}, {"0 59 110", 0}, {"0 78 83", 1},  // the second code 78 is no "N"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing_support::fresh_machine(std::string("wait 100\nkey ") + c.keys + "\n");
    EXPECT_EQ(seguir_jugant(true), c.answer);
  }
  testing_support::fresh_machine("wait 100\nkey 83 13\nwait 100\nclick 595 451\n");
  EXPECT_EQ(seguir_jugant(), 0) << "without the comfort only the click answers";
}

TEST(Scroll, QuestionDrawing) {
  std::vector<int> texts[2];
  for (int l = 0; l < 2; ++l) {
    testing_support::fresh_machine("move 300 200\ndown\nwait 100\nup\n");
    llengua = static_cast<Llengua>(l);
    seguir_jugant();
    EXPECT_EQ(pixel(10, 440), 4);
    EXPECT_EQ(pixel(460, 463), 4);
    EXPECT_EQ(pixel(15, 460), 0);
    EXPECT_EQ(pixel(500, 440), 7);  // the yes button's face
    EXPECT_EQ(pixel(565, 440), 7);  // the no button's face
    int green = 0;
    for (int y = 441; y < 463; ++y)
      for (int x = 11; x < 460; ++x) {
        texts[l].push_back(pixel(x, y));
        green += pixel(x, y) == 2;
      }
    EXPECT_GT(green, 50);
    int labels = 0;
    for (int y = 436; y < 466; ++y)
      for (int x = 497; x < 628; ++x) labels += pixel(x, y) == 2;
    EXPECT_GT(labels, 20);
  }
  EXPECT_NE(texts[0], texts[1]);
}

}  // namespace
