// The list selector: its arrow glyphs, its drawing, and the step with bounds, the 250 ms pace
// and the strict hit test on the caller's last reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

// These are writable arrays because the list is made of char pointers, to which C++ does not
// convert string literals. The position in the list is the selector's value.
char t0[] = "ZERO", t1[] = "U", t2[] = "DOS", t3[] = "TRES", t4[] = "QUATRE", t5[] = "CINC", t6[] = "SIS",
     t7[] = "SET", t8[] = "VUIT", t9[] = "NOU";
char* kTextos[] = {t0, t1, t2, t3, t4, t5, t6, t7, t8, t9};

// The late final event keeps the script from running out while a test is still polling or waiting.
std::string viu(const std::string& script) { return script + "\nwait 600000\nup right\n"; }

// Marks colour 0 alone and turns any other colour into a dot, so the comparison covers the arrow's
// shape and not what lies behind it.
std::vector<std::string> dibuix(int left, int top, int w, int h) {
  std::vector<std::string> out;
  for (int y = top; y < top + h; ++y) {
    std::string row;
    for (int x = left; x < left + w; ++x) row += getpixel(x, y) == 0 ? '#' : '.';
    out.push_back(row);
  }
  return out;
}

// Stores a position and a pressed left button in the registers where clic leaves its reading. The
// selector tests that last reading, so no mouse event has to be scripted.
void llegir_a(int x, int y) {
  regs.x.cx = static_cast<std::uint16_t>(x);
  regs.x.dx = static_cast<std::uint16_t>(y);
  regs.x.bx = 1;
}

std::int64_t ara_us() { return machine::now_us(); }

TEST(ToolkitSelector, ArrowGlyphs) {
  testing_support::fresh_machine();
  setfillstyle(SOLID_FILL, 7);
  bar(0, 0, 639, 479);
  fletxa_u(100, 100);
  fletxa_d(200, 100);
  const std::vector<std::string> amunt = {
      "...........",  //
      "...........",  //
      "......#....",  //
      ".....###...",  //
      "....#####..",  //
      "...#######.",  //
      "..#########",  //
      ".....###...",  //
      ".....###...",  //
      ".....###...",  //
      ".....###...",  //
      "...........",
  };
  std::vector<std::string> avall;  // mirrored about row 6
  // Row r of the down arrow is row 12 - r of the up arrow: row 1 matches 11 and row 6 matches
  // itself. Row 0 would need index 12, past the end, so it takes the blank last row.
  for (int r = 0; r < 12; ++r) avall.push_back(12 - r < 12 ? amunt[12 - r] : amunt.back());
  EXPECT_EQ(dibuix(100, 100, 11, 12), amunt);
  EXPECT_EQ(dibuix(200, 100, 11, 12), avall);
  EXPECT_EQ(machine::state().mouse.counter, -1);
}

TEST(ToolkitSelector, DrawingShowsTheEntryCentredBetweenTheButtons) {
  testing_support::fresh_machine();
  // Colour 1 is not used by the selector in the places checked, so reading it there means nothing
  // was drawn.
  setfillstyle(SOLID_FILL, 1);
  bar(0, 0, 639, 479);
  posa_selector_text(200, 100, 8, kTextos);
  EXPECT_EQ(getpixel(230, 100), 15u);  // field
  EXPECT_EQ(getpixel(340, 122), 15u);
  EXPECT_EQ(getpixel(341, 100), 1u);  // the gap before the up button
  EXPECT_EQ(getpixel(340, 123), 1u);
  EXPECT_EQ(getpixel(210, 110), 7u);  // the down button's face
  EXPECT_EQ(getpixel(212, 116), 0u);  // down tip
  EXPECT_EQ(getpixel(357, 108), 0u);  // up tip
  // "VUIT": 32 pixels centred on x 285, 8 rows centred on y 112.
  int esq = 640, dre = -1, dalt = 480, baix = -1;
  for (int y = 100; y <= 122; ++y)
    for (int x = 230; x <= 340; ++x)
      if (getpixel(x, y) == 0) {
        esq = std::min(esq, x), dre = std::max(dre, x);
        dalt = std::min(dalt, y), baix = std::max(baix, y);
      }
  // Four letters of 8 pixels make 32, so the text spans 285 - 16 = 269 to 300, and rows 112 - 4 =
  // 108 to 115. These are limits and not exact edges, because glyphs may have blank borders.
  EXPECT_GE(esq, 269);
  EXPECT_LE(dre, 300);
  EXPECT_GE(dalt, 108);
  EXPECT_LE(baix, 115);
  EXPECT_EQ(getcolor(), 0);
  bar(0, 0, 1, 1);
  EXPECT_EQ(getpixel(0, 0), 7u);  // the fill of the up button, drawn after the field
}

TEST(ToolkitSelector, StepsStopAtTheBoundsAndTakeAQuarterSecond) {
  struct Cas {
    int x, y, inf, sup, abans, despres;
    bool espera;
  };
  const Cas casos[] = {
      {212, 112, 0, 9, 5, 4, true},  {357, 112, 0, 9, 5, 6, true},   // down, up
      {212, 112, 0, 9, 0, 0, true},  {357, 112, 0, 9, 9, 9, true},   // at a bound
      {212, 112, 0, 0, 0, 0, true},  {357, 112, 0, 0, 0, 0, true},   // a single entry
      {200, 112, 0, 9, 5, 5, false}, {212, 100, 0, 9, 5, 5, false},  // left column, top row
      {224, 124, 0, 9, 5, 4, true},  {369, 124, 0, 9, 5, 6, true},   // right column, bottom row
      {285, 110, 0, 9, 5, 5, false}, {345, 112, 0, 9, 5, 5, false},  // the field, the up button's edge
      {225, 112, 0, 9, 5, 5, false}, {212, 125, 0, 9, 5, 5, false},  // past the down button's far edges
      {370, 112, 0, 9, 5, 5, false}, {357, 125, 0, 9, 5, 5, false},  // past the up button's far edges
      {357, 100, 0, 9, 5, 5, false},                                 // the up button's top row
  };
  for (const auto& c : casos) {
    testing_support::fresh_machine();
    posa_selector_text(200, 100, c.abans, kTextos);
    int valor = c.abans;
    llegir_a(c.x, c.y);
    const auto t0 = ara_us();
    modificar_selector_text(c.inf, c.sup, 200, 100, &valor, kTextos);
    EXPECT_EQ(valor, c.despres) << c.x << "," << c.y;
    const auto pas = ara_us() - t0;
    if (c.espera) {
      EXPECT_GE(pas, 250'000) << c.x << "," << c.y;
      EXPECT_LT(pas, 300'000) << c.x << "," << c.y;
      EXPECT_EQ(getpixel(c.x < 300 ? 203 : 348, 103), 7u);  // raised again: face at +3, +3
    } else {
      EXPECT_LT(pas, 1'000) << c.x << "," << c.y;
    }
  }
}

TEST(ToolkitSelector, HoldingTheUpArrowClimbsOneStepAPass) {
  testing_support::fresh_machine(viu("move 357 112\ndown"));
  posa_selector_text(200, 100, 0, kTextos);
  int valor = 0;
  std::vector<int> vists;
  const auto t0 = ara_us();
  for (int pas = 0; pas < 11; ++pas) {
    // The rectangle covers the screen, so this call serves to refresh the reading that the
    // selector tests next; a negative result means the left button is up.
    if (clic(0, 0, 640, 480) < 0) continue;
    modificar_selector_text(0, 9, 200, 100, &valor, kTextos);
    vists.push_back(valor);
    if (vists.size() == 9) {
      // Nine steps of 250 ms make 2.25 s; the upper limit leaves 150 ms for drawing and polling.
      EXPECT_GE(ara_us() - t0, 2'250'000);
      EXPECT_LT(ara_us() - t0, 2'400'000);
    }
  }
  // Nine passes climb from 0 to the upper bound, and the last two stay there although the button
  // is still held.
  EXPECT_EQ(vists, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}));
}

TEST(ToolkitSelector, PressedButtonShowsDuringTheWait) {
  testing_support::TempDir dir;
  const auto png = (dir / "premut.png").string();
  // The picture is taken 100 ms into the script, inside the 250 ms during which the button stays
  // pressed; by the time the call returns it is raised again.
  testing_support::fresh_machine(viu("wait 100\nshot " + png));
  posa_selector_text(200, 100, 3, kTextos);
  int valor = 3;
  llegir_a(357, 112);
  modificar_selector_text(0, 9, 200, 100, &valor, kTextos);
  const auto img = testing_support::read_png(png);
  // The picture holds real colours, so the expected ones come from the palette registers. In the
  // default 16-colour palette colour 7 uses entry 7, but colour 8 uses entry 56.
  const auto& dac = machine::state().video.dac;
  const auto gris = testing_support::dac_rgb(dac[7][0], dac[7][1], dac[7][2]);
  const auto fosc = testing_support::dac_rgb(dac[56][0], dac[56][1], dac[56][2]);
  EXPECT_EQ(img.at(348, 103), gris);   // pressed: the face starts at +3
  EXPECT_EQ(img.at(347, 103), fosc);   // and its shadow at +2
  EXPECT_EQ(getpixel(347, 103), 15u);  // raised again afterwards
}

}  // namespace
