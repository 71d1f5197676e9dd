// Buttons, backgrounds, outlined text and saved screen areas, checked pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

// The solid style and colour stay set as the current fill after the call, so a later bar uses them
// until something changes the style.
void omplir(int color) {
  setfillstyle(SOLID_FILL, color);
  bar(0, 0, 639, getmaxy());
}

// The rectangle's pixels as rows of hex digits, one per colour index.
std::vector<std::string> dibuix(int left, int top, int w, int h) {
  std::vector<std::string> out;
  for (int y = top; y < top + h; ++y) {
    std::string row;
    // The mask keeps the index inside the sixteen digits of the literal. A pixel of colour 12
    // reads as 'c' and one of 14 as 'e', which the outlined text test relies on.
    for (int x = left; x < left + w; ++x) row += "0123456789abcdef"[getpixel(x, y) & 15];
    out.push_back(row);
  }
  return out;
}

TEST(ToolkitDrawing, SmallButtonsPixelForPixel) {
  testing_support::fresh_machine();
  omplir(3);
  boto_win(10, 10, 10, 8);
  pres_win(30, 10, 10, 8);
  // The raised 10 x 8 button keeps colour 7 for offsets 3 to w - 4 across and 3 to h - 4 down,
  // here columns 3 to 6 and rows 3 to 4. The corners show the 3 painted beforehand.
  const std::vector<std::string> alcat = {
      "3000000003",  //
      "0fffffff80",  //
      "0ffffff880",  //
      "0ff7777880",  //
      "0ff7777880",  //
      "0f88888880",  //
      "0888888880",  //
      "3000000003",
  };
  // Pressed, colour 7 still begins at offset 3 but ends at w - 3 and h - 3, here column 7 and row
  // 5, one further each way than in the raised face.
  const std::vector<std::string> premut = {
      "3000000003",  //
      "0000000000",  //
      "0088888800",  //
      "0087777700",  //
      "0087777700",  //
      "0087777700",  //
      "0000000000",  //
      "3000000003",
  };
  EXPECT_EQ(dibuix(10, 10, 10, 8), alcat);
  EXPECT_EQ(dibuix(30, 10, 10, 8), premut);
}

// Both faces paint every pixel of their rectangle but the four corners, and nothing outside, so
// a key can be redrawn pressed or raised without leftovers.
TEST(ToolkitDrawing, BothFacesPaintAllButTheCorners) {
  struct Mida {
    int left, top, w, h;
  };
  const Mida mides[] = {
      {5, 395, 45, 45}, {200, 100, 25, 25}, {170, 240, 93, 30}, {559, 433, 72, 36}, {0, 0, 8, 8}};
  // The braced list deduces a single element type, so both functions must keep the same signature
  // for this loop to compile.
  for (auto* dibuixar : {&boto_win, &pres_win}) {
    for (const auto& m : mides) {
      testing_support::fresh_machine();
      // Colour 3 appears in neither face, which use 0, 7, 8 and 15, so a pixel still reading 3
      // counts as untouched.
      omplir(3);
      dibuixar(m.left, m.top, m.w, m.h);
      int cantonades = 0, sense_pintar = 0, fora = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          // The right and bottom limits are exclusive: left 5 with width 45 covers columns 5 to
          // 49.
          const bool dins = x >= m.left && x < m.left + m.w && y >= m.top && y < m.top + m.h;
          const bool cantonada =
              (x == m.left || x == m.left + m.w - 1) && (y == m.top || y == m.top + m.h - 1);
          const bool fons = getpixel(x, y) == 3u;
          if (!dins)
            fora += !fons;
          else if (cantonada)
            cantonades += fons;
          else
            sense_pintar += fons;
        }
      EXPECT_EQ(cantonades, 4) << m.w << "x" << m.h;
      EXPECT_EQ(sense_pintar, 0) << m.w << "x" << m.h;
      EXPECT_EQ(fora, 0) << m.w << "x" << m.h;
    }
  }
}

TEST(ToolkitDrawing, PressedFaceMovesOnePixelRightAndDown) {
  testing_support::fresh_machine();
  omplir(3);
  boto_win(5, 395, 45, 45);
  // For a 45-pixel key at 5, 395 the raised grey runs from 5 + 3 = 8 to 5 + 45 - 4 = 46, and from
  // row 398 to 436. The pixels just beyond belong to the 15 and 8 edges.
  EXPECT_EQ(getpixel(8, 398), 7u);
  EXPECT_EQ(getpixel(46, 436), 7u);
  EXPECT_EQ(getpixel(7, 398), 15u);
  EXPECT_EQ(getpixel(47, 436), 8u);
  EXPECT_EQ(getpixel(46, 437), 8u);
  EXPECT_EQ(getcolor(), 15);
  // Drawn straight over the raised key without clearing, as the four corners are the only pixels a
  // face leaves alone.
  pres_win(5, 395, 45, 45);
  EXPECT_EQ(getpixel(8, 398), 7u);
  EXPECT_EQ(getpixel(47, 437), 7u);
  EXPECT_EQ(getpixel(7, 398), 8u);
  EXPECT_EQ(getpixel(8, 397), 8u);
  EXPECT_EQ(getpixel(48, 437), 0u);
  EXPECT_EQ(getcolor(), 8);
}

// What the buttons leave behind: solid light grey fill, thin solid lines.
TEST(ToolkitDrawing, ButtonsLeaveGreyFillAndThinLines) {
  for (auto* dibuixar : {&boto_win, &pres_win}) {
    testing_support::fresh_machine();
    omplir(3);
    // A thick line is three pixels wide, so if this style survived the call, the line at row 200
    // would also colour rows 199 and 201.
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    dibuixar(100, 100, 30, 30);
    bar(300, 300, 301, 301);
    EXPECT_EQ(getpixel(300, 300), 7u);
    line(300, 200, 340, 200);
    EXPECT_EQ(getpixel(320, 199), 3u);
    EXPECT_EQ(getpixel(320, 201), 3u);
    EXPECT_EQ(machine::state().mouse.counter, -1);  // hidden before and after, as it was
  }
}

// The columns the dark background must set in each row, drawn from the generator by the rule.
std::vector<std::set<int>> columnes_foscas(unsigned llavor) {
  // Rows are drawn from the generator in order from 0, and the background must consume it in the
  // same order. Row 0 ends up under the frame, yet skipping its draws would shift every later row.
  dos_srand(llavor);
  std::vector<std::set<int>> files(479);
  // The set drops repeated columns, so a row may take more than 40 draws to reach 40 different
  // ones. A draw of 16384 gives 640 * 16384 / 32768 = column 320.
  for (auto& f : files)
    while (f.size() < 40) f.insert(static_cast<int>((640L * dos_rand()) / 32768));
  return files;
}

TEST(ToolkitDrawing, DarkBackgroundHasFortyLightBlueDotsInEveryRow) {
  testing_support::fresh_machine();
  const auto esperat = columnes_foscas(77);
  // Computing the expected columns has used up the sequence, so the same seed is set again just
  // before drawing.
  dos_srand(77);
  ii_pantalla();
  EXPECT_EQ(getcolor(), 4);
  for (int y = 1; y < 479; ++y) {
    std::set<int> vistes;
    for (int x = 1; x < 639; ++x) {
      const unsigned c = getpixel(x, y);
      ASSERT_TRUE(c == 1 || c == 9) << x << "," << y;
      if (c == 9) vistes.insert(x);
    }
    // Dots that fall on columns 0 and 639 are covered by the frame in colour 4, so they leave the
    // expected set; such a row shows 38 or 39 dots instead of 40.
    std::set<int> dins = esperat[y];
    dins.erase(0);
    dins.erase(639);
    ASSERT_EQ(vistes, dins) << "row " << y;
    ASSERT_EQ(esperat[y].size(), 40u);
  }
  for (int x = 0; x < 640; ++x) {
    ASSERT_EQ(getpixel(x, 0), 4u);
    ASSERT_EQ(getpixel(x, 479), 4u);
  }
  for (int y = 0; y < 480; ++y) ASSERT_EQ(getpixel(0, y), 4u);
}

TEST(ToolkitDrawing, LightBackgroundRepeatsItsRowsEveryFortyColumns) {
  for (int alt : {480, 350}) {
    testing_support::fresh_machine();
    if (alt == 350) {
      closegraph();
      int d = VGA, mode = VGAMED;
      initgraph(&d, &mode, "");
    }
    max_v = alt;
    dos_srand(5);
    // One set of rows for each column of the 40-wide pattern, holding alt / 3 different rows: 160
    // for 480 lines and 116 for 350.
    std::vector<std::set<int>> esperat(40);
    for (auto& f : esperat)
      while (static_cast<int>(f.size()) < alt / 3)
        f.insert(static_cast<int>((static_cast<long>(alt) * dos_rand()) / 32768));
    dos_srand(5);
    i_pantalla();
    // max_v is a global that outlives this test. It goes back to 480 before the checks because a
    // failing ASSERT returns at once and would skip a reset placed after them.
    max_v = 480;
    EXPECT_EQ(getcolor(), 4);
    for (int c = 0; c < 40; ++c) {
      // Columns 40 apart share one set: c = 3 covers 3, 43, 83 and so on up to 603.
      for (int x = c; x < 640; x += 40) {
        if (x == 0 || x == 639) continue;
        for (int y = 1; y < alt - 1; ++y) {
          const unsigned esp = esperat[c].count(y) ? 1u : 9u;
          ASSERT_EQ(getpixel(x, y), esp) << x << "," << y << " on " << alt;
        }
      }
      ASSERT_EQ(static_cast<int>(esperat[c].size()), alt / 3);
    }
    EXPECT_EQ(getpixel(639, alt - 1), 4u);
  }
}

TEST(ToolkitDrawing, OutlinedTextIsTheGlyphOverItsOnePixelRing) {
  testing_support::fresh_machine();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  // The glyph alone, as a reference.
  omplir(0);
  setcolor(12);
  outtextxy(100, 100, "Hg");
  // The window starts ten pixels left of and above the text, leaving room for the ring on those
  // sides.
  const auto glif = dibuix(90, 90, 40, 30);
  omplir(0);
  // The current colour, 14, becomes the outline and the last argument, 12, the face. The call must
  // leave 14 current.
  setcolor(14);
  penta_print(100, 100, "Hg", 12);
  EXPECT_EQ(getcolor(), 14);
  const auto vist = dibuix(90, 90, 40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      bool vora = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && y - dy >= 0 && y - dy < 30 && x - dx >= 0 && x - dx < 40 &&
              glif[y - dy][x - dx] == 'c')
            vora = true;
      // The glyph is tested before the ring because the face lies over it: a glyph pixel that also
      // touches another glyph pixel stays 'c'.
      const char esp = glif[y][x] == 'c' ? 'c' : vora ? 'e' : '0';
      ASSERT_EQ(vist[y][x], esp) << x << "," << y;
    }
  // Face and outline of one colour: the text thickened by a pixel on every side.
  omplir(0);
  setcolor(12);
  penta_print(100, 100, "Hg", 12);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_NE(vist[y][x] == '0', getpixel(90 + x, 90 + y) == 12u);
}

// A pattern where every pixel differs from its neighbours.
void patro() {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) putpixel(x, y, (x * 7 + y * 3 + x * y) & 15);
}

// Returns a copy, so drawing done later does not alter it. Pixels are stored row by row, which is
// why callers index it with y * 640 + x.
std::vector<std::uint8_t> pantalla() {
  const auto& p = machine::state().video.pixels;
  return {p.begin(), p.end()};
}

TEST(ToolkitDrawing, SavedAreasCoverFourStripsOfAQuarterPlusOneRows) {
  struct Cas {
    int top_x, top_y, amplada, altura, files;
  };
  // The last number is the count of rows restored on screen, 4 * (altura / 4 + 1) cut at the
  // bottom edge. Height 90 gives 4 * 23 = 92 and height 0 still gives 4; height 8 gives 12, but
  // only 10 fit below row 470.
  const Cas casos[] = {{150, 195, 340, 90, 92}, {0, 100, 639, 280, 284}, {10, 20, 30, 3, 4},
                       {10, 20, 30, 0, 4},      {0, 0, 639, 479, 480},   {600, 470, 39, 8, 10}};
  for (const auto& c : casos) {
    testing_support::fresh_machine();
    taula_punters taula = {};
    patro();
    const auto abans = pantalla();
    aturar_ratoli();
    desar_p(c.top_x, c.top_y, c.amplada, c.altura, 5, taula);
    for (int s = 0; s < 4; ++s) ASSERT_NE(taula[5][s], nullptr);
    // All four strips are charged at full size, even where the last one runs past the bottom of
    // the screen. The coordinates given to imagesize are inclusive, hence altura / 4 + 1 rows in
    // each.
    EXPECT_EQ(machine::state().heap_used,
              4 * imagesize(c.top_x, c.top_y, c.top_x + c.amplada, c.top_y + c.altura / 4));
    omplir(0);
    recuperar_p(c.top_x, c.top_y, c.altura, 5, taula);
    recuperar_p(c.top_x, c.top_y, c.altura, 5, taula);  // a slot may be put back again
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // amplada is an offset to the last column, not a count: 340 covers 341 columns, unlike the
        // width taken by the buttons.
        const bool dins = x >= c.top_x && x <= c.top_x + c.amplada && y >= c.top_y && y < c.top_y + c.files;
        ASSERT_EQ(getpixel(x, y), dins ? abans[y * 640 + x] : 0u) << x << "," << y << " altura " << c.altura;
      }
    alliberar_p(5, taula);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(taula[5][s], nullptr);
    EXPECT_EQ(machine::state().heap_used, 0u);
    mostrar_ratoli();
  }
}

TEST(ToolkitDrawing, WholeScreenComesBackExactly) {
  testing_support::fresh_machine();
  patro();
  const auto abans = pantalla();
  // This uses the program's shared table, which outlives the test, so the slot has to be released
  // at the end. The comparison is an EXPECT, so a mismatch still reaches that release.
  desar_p(0, 0, 639, 479, 7, punter);
  omplir(5);
  recuperar_p(0, 0, 479, 7, punter);
  EXPECT_EQ(pantalla(), abans);
  alliberar_p(7, punter);
}

TEST(ToolkitDrawing, SlotNumbersOutsideTheTableAreIgnored) {
  testing_support::fresh_machine();
  taula_punters taula = {};
  // Slots 8 and -1 lie just past either end of the table; an unchanged heap count shows that
  // neither save allocated.
  desar_p(0, 0, 10, 10, 8, taula);
  desar_p(0, 0, 10, 10, -1, taula);
  recuperar_p(0, 0, 10, 8, taula);
  alliberar_p(-3, taula);
  EXPECT_EQ(machine::state().heap_used, 0u);
  recuperar_p(0, 0, 10, 2, taula);  // an empty slot puts nothing back
}

TEST(ToolkitDrawing, NoFarMemoryIsTheMemoryErrorScreen) {
  for (Llengua l : {kCastella, kCatala}) {
    testing_support::fresh_machine("heap 3000\nkey 13");
    llengua = l;
    taula_punters taula = {};
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      // One strip is 640 pixels by 75 / 4 + 1 = 19 rows, which at four bits a pixel is 6080 bytes,
      // so the first request already exceeds the heap of 3000.
      desar_p(0, 100, 639, 75, 1, taula);
    } catch (const machine::ProgramExit& e) {
      // The program's exit arrives as an exception. The starting value of -1 tells a plain return
      // from a real exit status.
      status = e.status;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find(l == kCastella ? "suficiente memoria" : "prou memòria"), std::string::npos) << out;
    EXPECT_EQ(machine::state().video.mode, machine::Mode::Text);
  }
}

}  // namespace
