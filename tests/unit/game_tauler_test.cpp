// The answer board: the layout into lines, the dashes, the non-letters, the reveal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/torvik.h"
#include "platform/dos/cp850.h"
#include "platform/dos/graphics.h"
#include "support/support.h"

namespace {

// Stops short of the layout, so each test calls posar_ratlles itself. nova_partida empties the
// record and zeroes the counts that the reveal tests add up.
void preparar(const char* answer) {
  testing_support::fresh_machine();
  nova_partida();
  std::strcpy(paraula, answer);
}

int comptar(int x0, int y0, int x1, int y1, unsigned color) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += getpixel(x, y) == color;
  return n;
}

// An empty `after` means that the layout leaves paraula as it was given.
struct Cas {
  const char* nom;
  std::string answer;
  std::vector<std::string> lines;
  std::string after;  // paraula once laid out
};

TEST(Tauler, LayoutCutsLinesAtSpaces) {
  const std::string d20 = "DDDDDDDDDD EEEEEEEEEEEE";  // a 4th line of 23 characters
  // A line holds up to 19 characters. A longer text is cut at its last space at index 19 or below,
  // and that space belongs to neither line; with no such space the cut falls after 19 characters.
  // The fourth line ignores its spaces: it keeps its first 19 characters and the rest is dropped,
  // from paraula as well.
  const std::vector<Cas> cases = {
      {"one line", "LA CASA", {"LA CASA"}, "LA CASA"},
      {"exactly 19", "ABCDEFGHIJKLMNOPQRS", {"ABCDEFGHIJKLMNOPQRS"}, "ABCDEFGHIJKLMNOPQRS"},
      {"space at 12 of 25", "ABCDEFGHIJKL MNOPQRSTUVWX", {"ABCDEFGHIJKL", "MNOPQRSTUVWX"}, ""},
      {"space at 19", "ABCDEFGHIJKLMNOPQRS TUV", {"ABCDEFGHIJKLMNOPQRS", "TUV"}, ""},
      {"last space wins", "AB CD EFGHIJKLMNOPQRSTU", {"AB CD", "EFGHIJKLMNOPQRSTU"}, ""},
      {"long word", "ABCDEFGHIJKLMNOPQRSTUVW", {"ABCDEFGHIJKLMNOPQRS", "TUVW"}, ""},
      {"long word after a short one",
       "AB CDEFGHIJKLMNOPQRSTUVWXYZ",
       {"AB", "CDEFGHIJKLMNOPQRSTU", "VWXYZ"},
       ""},
      {"three lines",
       "UNA FRASE PROU LLARGA PER OCUPAR TRES LINIES",
       {"UNA FRASE PROU", "LLARGA PER OCUPAR", "TRES LINIES"},
       ""},
      {"4th line cut",
       "AAAAAAAAAAAAAAAAAA BBBBBBBBBBBBBBBBBB CCCCCCCCCCCCCCCCCC " + d20,
       {"AAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCCCCC", d20.substr(0, 19)},
       "AAAAAAAAAAAAAAAAAA BBBBBBBBBBBBBBBBBB CCCCCCCCCCCCCCCCCC " + d20.substr(0, 19)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nom);
    preparar(c.answer.c_str());
    posar_ratlles(234, paraula);
    const char* lines[4] = {text1, text2, text3, text4};
    EXPECT_EQ(linies_tauler(), static_cast<int>(c.lines.size()));
    // All four texts are compared, so a line that is not used must be left empty.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(lines[i], i < static_cast<int>(c.lines.size()) ? c.lines[i] : "") << "line " << i;
    EXPECT_EQ(paraula, c.after.empty() ? c.answer : c.after);
  }
}

TEST(Tauler, CellAndDashComeFromTheStrokedFont) {
  testing_support::fresh_machine();
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  // The positions in the tests below rest on these widths: cells start 32 pixels apart, and a dash
  // runs from x to x + 20, which is 21 pixels.
  EXPECT_EQ(textwidth("W "), 32);
  EXPECT_EQ(textwidth("W"), 20);
}

TEST(Tauler, DashesOnlyUnderLetters) {
  preparar("LA CASA");
  posar_ratlles(234, paraula);
  // A line is centred on 325, so it starts half its cells to the left: 7 cells are 224 pixels and
  // 325 - 112 = 213.
  const int x0 = 325 - 7 * 32 / 2;  // 213
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const int x = x0 + i * 32;
    const int white = comptar(x, 234, x + 20, 236, 15);
    EXPECT_EQ(white, i == 2 ? 0 : 21 * 3);
    // The rows just above and below, and the 11 columns up to the next cell, must be free of
    // white, which fixes the dash at exactly 21 x 3.
    EXPECT_EQ(comptar(x, 233, x + 20, 233, 15) + comptar(x, 237, x + 20, 237, 15), 0);
    EXPECT_EQ(comptar(x + 21, 234, x + 31, 236, 15), 0);
  }
}

TEST(Tauler, DashesOfEachLineAtItsOffset) {
  preparar("UNA FRASE PROU LLARGA PER OCUPAR TRES LINIES");
  // Lines are 50 rows apart around the given base, so three of them stand at 184, 234 and 284. Row
  // 159, checked last, is where the first of four lines would be.
  posar_ratlles(234, paraula);
  // line 1 "UNA FRASE PROU" (14): x0 = 325 - 224 = 101, base 184; line 3 "TRES LINIES" (11): 149, 284
  EXPECT_EQ(comptar(101, 184, 121, 186, 15), 63);
  EXPECT_EQ(comptar(149, 284, 169, 286, 15), 63);
  EXPECT_EQ(comptar(0, 234 - 75, 639, 234 - 75, 15), 0);
}

TEST(Tauler, VowelBookkeepingIgnoresAccentedLetters) {
  preparar("L'\xB7NEC I LA CASA");  // À is 0xB7
  posar_ratlles(234, paraula);
  EXPECT_EQ(vocal, 5);  // E I A A A
  // The v_ values tell whether a vowel occurs, not how often: A is there three times and v_a is
  // still 1. À adds to neither v_a nor vocal.
  EXPECT_EQ(v_a, 1);
  EXPECT_EQ(v_e, 1);
  EXPECT_EQ(v_i, 1);
  EXPECT_EQ(v_o, 0);
  EXPECT_EQ(v_u, 0);
}

TEST(Tauler, NonLettersWrittenAtOnceInColour12) {
  preparar("L'\xB7NEC");
  posar_ratlles(234, paraula);
  posar_simbols(paraula, 0);
  const int x0 = 325 - 6 * 32 / 2;  // 229
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The box reaches 6 pixels past the dash on both sides and ends above it at row 231. Cells 1
    // and 2 hold the apostrophe and À, which has no key of its own and so is shown from the start.
    const int n = comptar(x0 + i * 32 - 6, 190, x0 + i * 32 + 26, 231, 12);
    if (i == 1 || i == 2)
      EXPECT_GT(n, 0);
    else
      EXPECT_EQ(n, 0);
  }
}

TEST(Tauler, RevealRecordsEveryPlace) {
  preparar("BANANA \x80\xA5");
  posar_ratlles(234, paraula);
  // Set by hand to give the reveals a known count to take down: two N, Ç and Ñ leave 1, the hidden
  // B.
  consonant = 5;   // B N N Ç Ñ
  // The arguments are the key's row and column. Ç follows C and Ñ follows N, so row 0 runs from A
  // to M and row 1 from N to Z, 14 keys each.
  posar_ll(0, 0);  // A
  EXPECT_EQ(total, 3);
  EXPECT_EQ(tecles_preses, 3);
  EXPECT_EQ(std::string(paraula_bis, 3), "AAA");
  EXPECT_EQ(consonant, 5);
  posar_ll(1, 0);  // N
  posar_ll(0, 3);  // Ç
  posar_ll(1, 1);  // Ñ
  EXPECT_EQ(total, 7);
  EXPECT_EQ(consonant, 1);
  // The record follows the order of the reveals, not of the answer, with one entry for each place
  // a letter fills.
  EXPECT_EQ(std::string(paraula_bis, 7), "AAANN\x80\xA5");
  posar_ll(1, 13);  // Z: nowhere
  EXPECT_EQ(total, 7);
  // the letters are written in colour 12 above their dashes, the others are not
  const int x0 = 325 - 9 * 32 / 2;  // 181
  EXPECT_GT(comptar(x0 + 32 - 6, 190, x0 + 32 + 26, 231, 12), 0);
  EXPECT_EQ(comptar(x0 - 6, 190, x0 + 26, 231, 12), 0);  // B still hidden
}

TEST(Tauler, RevealOnTwoLinesWritesAtTheirOffsets) {
  preparar("ABCDEFGHIJKL MNOPQRSTUVWX");
  posar_ratlles(234, paraula);
  posar_ll(0, 0);                    // A, line 1 cell 0
  posar_ll(0, 13);                   // M, line 2 cell 0
  const int x0 = 325 - 12 * 32 / 2;  // both lines hold 12: 133
  EXPECT_GT(comptar(x0 - 6, 170, x0 + 26, 206, 12), 0);
  // The band between the two lines must stay empty, so neither letter strays into the other's
  // line.
  EXPECT_EQ(comptar(x0 - 6, 207, x0 + 26, 219, 12), 0);
  EXPECT_GT(comptar(x0 - 6, 220, x0 + 26, 256, 12), 0);
  EXPECT_EQ(total, 2);
}

TEST(Tauler, FinalRevealOfALongAnswerStaysInTheRecord) {
  const std::string l = "ABCDEFGHIJKLMNOPQRS";
  const std::string answer = l + " " + l + " " + l + " " + l;  // 76 letters on four lines
  preparar(answer.c_str());
  posar_ratlles(234, paraula);
  mostrar_text();  // as if every letter had been found
  mostrar_text();  // and the end of the game shows them all again
  // mostrar_text records each letter again even when it is already there: 2 x 76 = 152 entries,
  // the last at index 151. The record therefore needs room for twice the letters of the longest
  // board, not just for one answer.
  EXPECT_EQ(total, 152);
  EXPECT_EQ(tecles_preses, 152);
  EXPECT_EQ(paraula_bis[151], 'S');
}

}  // namespace
