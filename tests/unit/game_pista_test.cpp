// The clue in its frame, the key panel and the end of a game.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/torvik.h"
#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

// The help button's place saved, as the title screen leaves it, and the clue ready.
void amb_pista(const std::string& clue, const std::string& script = "") {
  testing_support::fresh_machine(script);
  // Colour 3 marks the background. The bar is larger than the area saved next, and the save comes
  // before boto_win draws, so what is put back later is plain colour 3, not the button.
  setfillstyle(SOLID_FILL, 3);
  bar(0, 300, 140, 380);
  aturar_ratoli();
  desar_p(0, 313, 135, 60, 3, punter);
  mostrar_ratoli();
  boto_win(27, 318, 90, 45);
  std::strcpy(descrip, clue.c_str());
  ajuda = 1;
}

// Both ends count, so an unbroken run gives x1 - x0 + 1.
int comptar_fila(int y, int x0, int x1, unsigned c) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += getpixel(x, y) == c;
  return n;
}

// The frame's left and right columns on row 345.
std::pair<int, int> marc() {
  // Row 345 lies between the frame's top side at 322 and bottom side at 367, so only its upright
  // sides meet the row in colour 12. Without a frame both values stay -1.
  int l = -1, r = -1;
  for (int x = 0; x < 640; ++x)
    if (getpixel(x, 345) == 12) {
      if (l < 0) l = x;
      r = x;
    }
  return {l, r};
}

// Leaves the measured style selected, so mostrar_ajuda has to choose its own font afterwards.
int ample(const std::string& s, int font, int size) {
  settextstyle(font, HORIZ_DIR, size);
  return textwidth(s.c_str());
}

TEST(Pista, OneLineInTheStrokedFont) {
  const std::string clue(74, 'I');
  amb_pista(clue);
  const int w = ample(clue, SANS_SERIF_FONT, 3);
  ASSERT_LE(w, 600);
  mostrar_ajuda();
  EXPECT_EQ(marc(), std::make_pair(315 - w / 2, 325 + w / 2));
  EXPECT_GT(comptar_fila(345, 100, 540, 11), 0);
  EXPECT_EQ(comptar_fila(322, 315 - w / 2, 325 + w / 2, 12), 325 + w / 2 - (315 - w / 2) + 1);
  EXPECT_EQ(comptar_fila(367, 315 - w / 2, 325 + w / 2, 12), 325 + w / 2 - (315 - w / 2) + 1);
  EXPECT_EQ(ajuda, 0);
  EXPECT_STREQ(descrip, "");
  // the help button is gone, the screen under it back, the saved area released
  const int fins = std::min(135, 315 - w / 2 - 1);  // left of the frame
  // The check stops at column 135, the edge of the saved area, or just before the frame if that
  // starts sooner. Column 0 counts too, hence fins + 1.
  for (int y = 313; y <= 376; ++y) ASSERT_EQ(comptar_fila(y, 0, fins, 3), fins + 1) << y;
  EXPECT_EQ(machine::state().heap_used, 0u);
}

TEST(Pista, WideClueInThe8x8Font) {
  const std::string clue = "UNA PISTA DE SEIXANTA LLETRES QUE NO CAP EN LA LLETRA GRAN!";
  ASSERT_EQ(clue.size(), 60u - 1);
  amb_pista(clue);
  ASSERT_GT(ample(clue, SANS_SERIF_FONT, 3), 600);
  mostrar_ajuda();
  const int w = 8 * static_cast<int>(clue.size());
  // 59 characters make w = 472, so the frame runs from 79 to 561: the text centred on 320 plus 5
  // pixels on each side.
  EXPECT_EQ(marc(), std::make_pair(315 - w / 2, 325 + w / 2));
}

TEST(Pista, LongCluesOnTwoLines) {
  struct Cas {
    const char* nom;
    std::string clue;
    int widest;  // characters of the wider line, 8 pixels each in the 8 x 8 font
  } cases[] = {
      {"comma at 70, not shown", std::string(70, 'X') + ",YYYY", 70},
      {"hyphen at 75, not shown", std::string(75, 'X') + "-YYYYYYY", 75},
      {"the last space at 75 or below",
       std::string(30, 'X') + " " + std::string(20, 'X') + " " + std::string(30, 'Y'), 51},
      {"nowhere to cut: after the 75th", std::string(80, 'X'), 75},
      {"exactly 75", std::string(40, 'X') + " " + std::string(34, 'Y'), 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nom);
    amb_pista(c.clue);
    mostrar_ajuda();
    // The wider line sets the frame. In the third case the second space is at index 51, so w = 408
    // and the frame runs from 111 to 529.
    const int w = 8 * c.widest;
    EXPECT_EQ(marc(), std::make_pair(315 - w / 2, 325 + w / 2));
    EXPECT_GT(comptar_fila(334, 20, 620, 11), 0);
    EXPECT_EQ(comptar_fila(345, 20, 620, 11), 0);  // 8-row lines centred on 334 and 357
    EXPECT_GT(comptar_fila(357, 20, 620, 11), 0);
  }
}

TEST(Pista, NoClueDoesNothing) {
  amb_pista("");
  mostrar_ajuda();
  EXPECT_EQ(ajuda, 1);
  EXPECT_EQ(getpixel(72, 340), 7u);  // the button stays
}

TEST(Pista, KeyPanelGrowsAndWaitsForAKey) {
  // The steps after the key keep the script from running out, which would end the program, while
  // the panel is still at work.
  testing_support::fresh_machine("wait 700\nkey 65\nwait 1000\nmove 1 1\n");
  const auto t0 = machine::now_us();
  prem_acabar();
  EXPECT_GE(machine::now_us() - t0, 700'000);
  EXPECT_EQ(getpixel(200, 460), 9u);
  EXPECT_EQ(getpixel(171, 430), 1u);
  EXPECT_EQ(getpixel(320, 389), 1u);
  EXPECT_EQ(getpixel(167, 392), 0u);
  EXPECT_EQ(getpixel(473, 392), 0u);
  EXPECT_EQ(getpixel(320, 385), 0u);
  EXPECT_GT(comptar_fila(420, 171, 469, 11), 0);
}

TEST(Pista, EndOfGameShowsEverythingAndDrainsTheKeys) {
  amb_pista("UNA FRUITA", "wait 300\nkey 13 66 67\nwait 10000\nmove 1 1\n");
  std::strcpy(paraula, "PERA");
  // amb_pista does not call nova_partida, so the empty record and the zero counts are set here.
  std::memset(paraula_bis, ' ', sizeof paraula_bis);
  tecles_preses = total = 0;
  posar_ratlles(234, paraula);
  final_partida();
  EXPECT_EQ(total, 4);
  EXPECT_EQ(ajuda, 0);
  EXPECT_EQ(getpixel(320, 322), 12u);
  // Key 13 is followed by 66 and 67, and none of the three may be left waiting for the next
  // screen.
  EXPECT_EQ(kbhit(), 0);
}

}  // namespace
