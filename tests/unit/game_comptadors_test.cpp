// The score counter's seven-segment digits and counting, and the time part of the disc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/comptador.h"
#include "game/torvik.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "support/support.h"

namespace {

// A pixel in the middle of each segment of the cell at (hor, 40): top, middle, bottom, upper
// left, upper right, lower left, lower right.
struct Punt {
  int dx, dy;
};
constexpr Punt kSegment[7] = {{20, 2}, {20, 30}, {20, 58}, {2, 16}, {37, 16}, {2, 44}, {37, 44}};

std::string llegir_xifra(int hor) {
  std::string s;
  for (const auto& p : kSegment) {
    const unsigned c = getpixel(hor + p.dx, 40 + p.dy);
    s += c == 15 ? '1' : c == 0 ? '0' : '?';
  }
  return s;
}

TEST(Comptador, SevenSegmentTable) {
  testing_support::fresh_machine();
  const char* expected[11] = {"1011111", "0000101", "1110110", "1110101", "0101101", "1111001",
                              "1111011", "1000101", "1111111", "1111101", "0000000"};
  for (int d = 0; d <= 10; ++d) {
    SCOPED_TRACE(d);
    setfillstyle(SOLID_FILL, 5);
    bar(450, 30, 520, 110);  // something to paint over
    posa_xifra(d, 460, 40, 5, 5, 30, 23);
    EXPECT_EQ(llegir_xifra(460), expected[d]);
    // the cell (460, 40)-(500, 101) is painted whole, and nothing beyond it
    for (int y = 40; y <= 101; ++y)
      for (int x = 460; x <= 500; ++x) ASSERT_NE(getpixel(x, y), 5u) << x << "," << y;
    EXPECT_EQ(getpixel(459, 70), 5u);
    EXPECT_EQ(getpixel(501, 70), 5u);
    EXPECT_EQ(getpixel(480, 39), 5u);
    EXPECT_EQ(getpixel(480, 102), 5u);
    EXPECT_EQ(getpixel(480, 56), 0u);  // the holes stay black
    EXPECT_EQ(getpixel(480, 84), 0u);
  }
}

TEST(Comptador, SegmentCornersAreInclusive) {
  testing_support::fresh_machine();
  posa_xifra(8, 460, 40, 5, 5, 30, 23);
  // top (465,40)-(495,45), upper left (460,45)-(465,68), lower right (495,73)-(500,96)
  EXPECT_EQ(getpixel(465, 40), 15u);
  EXPECT_EQ(getpixel(495, 45), 15u);
  EXPECT_EQ(getpixel(464, 40), 0u);
  EXPECT_EQ(getpixel(460, 45), 15u);
  EXPECT_EQ(getpixel(460, 44), 0u);
  EXPECT_EQ(getpixel(500, 96), 15u);
  EXPECT_EQ(getpixel(500, 97), 0u);
}

TEST(Comptador, CountingSixteenFrom095) {
  testing_support::fresh_machine();
  puntc = 0, puntd = 9, puntu = 5;
  valor_de_lletres = 16;
  temps_inicial = dos_time();
  angle = 0;
  ajut = 1;
  incrementar_comptador_be();
  EXPECT_EQ(puntc * 100 + puntd * 10 + puntu, 111);
  EXPECT_EQ(llegir_xifra(460), "0000101");
  EXPECT_EQ(llegir_xifra(510), "0000101");
  EXPECT_EQ(llegir_xifra(560), "0000101");
  EXPECT_EQ(angle, 0);  // the clock is read on each point, but its second has not changed

  puntc = 0, puntd = 9, puntu = 9;
  valor_de_lletres = 1;
  temps_inicial = dos_time() - 1;  // a second has gone by since the last look
  incrementar_comptador_be();
  EXPECT_EQ(puntc, 1);
  EXPECT_EQ(puntd, 0);
  EXPECT_EQ(puntu, 0);
  EXPECT_EQ(llegir_xifra(510), "1011111");
  EXPECT_EQ(angle, 2);
}

// A pixel of the disc at `deg` degrees of the ellipse's own angle (counter-clockwise from
// 3 o'clock), halfway out.
unsigned disc(double deg) {
  const double r = deg * 3.14159265358979 / 180;
  return getpixel(110 + static_cast<int>(std::lround(50 * std::cos(r))),
                  70 - static_cast<int>(std::lround(30 * std::sin(r))));
}

TEST(Comptador, OneTimeStepPerObservedSecond) {
  testing_support::fresh_machine();
  ini_temps();
  angle = 0;
  ajut = 1;
  temps_inicial = dos_time();
  actualitzar_temps();
  EXPECT_EQ(angle, 0);
  delay(1000);
  actualitzar_temps();
  EXPECT_EQ(angle, 2);
  actualitzar_temps();  // the same second again
  EXPECT_EQ(angle, 2);
  ajut = 2;
  delay(1000);
  actualitzar_temps();
  EXPECT_EQ(angle, 6);
  delay(10000);  // a long pause: one step only
  actualitzar_temps();
  EXPECT_EQ(angle, 10);
}

TEST(Comptador, TimePartGrowsCounterClockwiseFromTwelve) {
  testing_support::fresh_machine();
  ini_temps();
  EXPECT_EQ(disc(135), 2u);
  angle = 98;
  ajut = 1;
  temps_inicial = dos_time() - 1;
  actualitzar_temps();  // 100 degrees: from 90 to 190
  EXPECT_EQ(disc(100), 4u);
  EXPECT_EQ(disc(180), 4u);
  EXPECT_EQ(disc(200), 2u);
  EXPECT_EQ(disc(80), 2u);
  angle = 298;
  temps_inicial = dos_time() - 1;
  actualitzar_temps();  // 300 degrees: 90 to 360 and 0 to 30
  EXPECT_EQ(disc(270), 4u);
  EXPECT_EQ(disc(15), 4u);
  EXPECT_EQ(disc(45), 2u);
  EXPECT_EQ(getpixel(110, 10), 14u);  // the yellow outline at 12 o'clock
}

TEST(Comptador, InstrumentsStartGreenAndAtZero) {
  testing_support::fresh_machine();
  puntc = puntd = puntu = 0;
  inicialitzar_comptadors();
  EXPECT_EQ(llegir_xifra(460), "1011111");
  EXPECT_EQ(llegir_xifra(560), "1011111");
  EXPECT_EQ(getpixel(530, 131), 14u);  // the score oval's rim
  EXPECT_EQ(getpixel(440, 70), 0u);    // its black inside
  EXPECT_EQ(disc(90), 2u);
  EXPECT_EQ(getpixel(110, 131), 14u);
}

}  // namespace
