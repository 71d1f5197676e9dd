// The figures that docs/fidelity.md gives, measured on the program: the heap the title screen
// holds, the key panel's text wider than the panel, the clue's descenders past its frame, the
// help line that reaches the screen's frame, and an empty theme file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "game/torvik.h"
#include "platform/core/machine.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

// First and last column of colour c in rows y0..y1.
std::pair<int, int> columnes(unsigned c, int y0, int y1) {
  int l = 640, r = -1;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < 640; ++x)
      if (getpixel(x, y) == c) l = std::min(l, x), r = std::max(r, x);
  return {l, r};
}

int a_la_fila(unsigned c, int y) {
  int n = 0;
  for (int x = 0; x < 640; ++x) n += getpixel(x, y) == c;
  return n;
}

TEST(Fidelity, TheTitleScreensSavedAreasTake119600Bytes) {
  testing_support::fresh_machine();
  aturar_ratoli();
  const std::pair<Zona, std::size_t> zones[] = {{kZonaAjuda, 4368}, {kZonaMig, 90896}, {kZonaTitol, 24336}};
  std::size_t abans = 0;
  for (const auto& [z, bytes] : zones) {
    desar(z);
    EXPECT_EQ(machine::state().heap_used - abans, bytes) << z.slot;
    abans = machine::state().heap_used;
  }
  EXPECT_EQ(machine::state().heap_used, 119600u);
  for (const auto& [z, bytes] : zones) alliberar(z);
}

// The panel with its border covers columns 170..470; the prompt in the stroked font at size 4
// is wider in both languages.
TEST(Fidelity, TheKeyPanelsTextIsWiderThanThePanel) {
  struct Cas {
    Llengua l;
    int amplada;
    std::pair<int, int> lletres, vora;
  } casos[] = {{kCatala, 311, {169, 473}, {168, 474}}, {kCastella, 314, {167, 474}, {166, 475}}};
  for (const auto& c : casos) {
    testing_support::fresh_machine("wait 100\nkey 13\n");
    llengua = c.l;
    setfillstyle(SOLID_FILL, 3);
    bar(0, 300, 639, 479);
    prem_acabar();
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(textwidth(t[kPremUna][llengua]), c.amplada);
    EXPECT_EQ(columnes(1, 450, 469), std::make_pair(170, 470));  // the border, below the text
    EXPECT_EQ(columnes(11, 380, 470), c.lletres);
    EXPECT_EQ(columnes(0, 380, 470), c.vora);
  }
}

// A clue of 75 characters or more that fits 600 pixels in the stroked font: its second line's
// descenders pass the frame's bottom line (row 367) by three rows, four with their outline.
TEST(Fidelity, TheCluesDescendersPassItsFrame) {
  testing_support::fresh_machine();
  setfillstyle(SOLID_FILL, 3);
  bar(0, 300, 639, 400);
  aturar_ratoli();
  desar(kZonaAjuda);  // as the title screen leaves it
  std::strcpy(descrip, (std::string(72, 'i') + " jgpqy,").c_str());
  ajuda = 1;
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  ASSERT_LE(textwidth(descrip), 600);
  mostrar_ajuda();
  EXPECT_GT(a_la_fila(12, 367), 500);  // the frame's bottom line
  for (int y : {368, 369, 370}) EXPECT_GT(a_la_fila(11, y), 0) << y;
  EXPECT_EQ(a_la_fila(11, 371), 0);
  EXPECT_GT(a_la_fila(0, 371), 0);
  EXPECT_EQ(a_la_fila(0, 372), 0);
}

// The one help line of 80 characters (page 2, centred on row 260) runs from x = 5 to 644: its
// last character, a hyphen, covers the red frame at column 639 and is cut at the screen's edge.
TEST(Fidelity, AHelpLineReachesTheFrame) {
  testing_support::TempDir dir;
  const std::string p1 = (dir / "p1.png").string(), p2 = (dir / "p2.png").string();
  testing_support::fresh_machine("wait 100\nshot " + p1 + "\nkey 32\nwait 100\nshot " + p2 +
                                 "\nkey 32\nwait 100\nmove 1 1\n");
  ayuda();
  for (const auto& p : {p1, p2}) {
    const auto im = testing_support::read_png(p);
    const auto vermell = im.at(0, 0);
    for (int y = 0; y < 480; ++y) EXPECT_EQ(im.at(639, y) == vermell, p != p2 || y != 259) << p << " " << y;
  }
}

// An empty theme file is listed with a blank description. It has no pair: an empty answer and
// the key panel at once, in the first game of a run and after a game of another theme alike.
TEST(Fidelity, AnEmptyThemeFile) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "BUIT.TVK", "");
  const auto r = testing_support::run_replay(dir.path, "theme_empty");
  ASSERT_EQ(r.status, 3) << r.err;
  const auto t1 = testing_support::read_png(dir / "t1.png"), g1 = testing_support::read_png(dir / "g1.png"),
             g3 = testing_support::read_png(dir / "g3.png");
  const auto groc = testing_support::color_del_joc(14), blanc = testing_support::color_del_joc(15);
  EXPECT_EQ(testing_support::comptar(t1, groc, 100, 135, 540, 165), 0);   // no description
  EXPECT_EQ(testing_support::comptar(g1, blanc, 150, 230, 490, 240), 0);  // no dash
  EXPECT_EQ(g1.at(200, 460), testing_support::color_del_joc(9));          // the key panel
  EXPECT_EQ(testing_support::comptar(g3, blanc, 150, 234, 490, 236), 0);  // not PERA's dashes
  EXPECT_EQ(g3.at(200, 460), testing_support::color_del_joc(9));          // the key panel
  EXPECT_EQ(testing_support::comptar(g3, testing_support::color_del_joc(7), 27, 318, 116, 362),
            0);  // no clue
}

}  // namespace
