// The guessing loop in-process: the value of a letter, the vowel rule, the penalties, the hit
// test of the keys, the help button and the error part of the disc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/torvik.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

// A game ready to guess, as the game flow leaves it after the layout. `script` drives the mouse.
void preparar(const char* answer, const char* clue, const std::string& script) {
  testing_support::fresh_machine(script);
  nova_partida();
  std::strcpy(paraula, answer);
  std::strcpy(descrip, clue);
  ini_temps();
  posar_ratlles(234, paraula);
  temps_inicial = dos_time();
}

// Runs the loop; gives -1 when it returned, or the exit status when the program ended.
int jugar_fins_al_final() {
  try {
    jugar();
  } catch (const machine::ProgramExit& e) {
    return e.status;
  }
  return -1;
}

int punts() { return puntc * 100 + puntd * 10 + puntu; }

// Key centres: row 0 y = 407, row 1 y = 452, column c x = 27 + 45c.
std::string clica(int aa, int bb, int wait_after = 3000) {
  return "click " + std::to_string(27 + 45 * bb) + " " + std::to_string(aa == 0 ? 407 : 452) + "\nwait " +
         std::to_string(wait_after) + "\n";
}

const std::string kFinal = "wait 30000\nmove 600 20\n";  // keeps the script alive past the game

TEST(Joc, ValueOfALetterFromTheDistinctLetters) {
  struct Cas {
    const char* answer;
    int valor, dif, consonants;
  } cases[] = {
      {"ABCDEFG", 7, 7, 5},
      {"CAP CAP CAP", 16, 3, 6},
      {"ABC\x80"
       "DEFGHIJKLMN\xA5OPQRSTUVWXYZ",
       1, 28, 23},
      {"L'\xB7NEC", 12, 4, 3},
      {"1992, 2000!", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    preparar(c.answer, "", "wait 1000\nmove 1 1\n");
    if (c.dif > 0) angle = 400;  // a full disc: one pass only
    jugar();
    EXPECT_EQ(valor_de_lletres, c.valor);
    EXPECT_EQ(consonant, c.consonants);
    EXPECT_EQ(v_t, 0);
  }
}

TEST(Joc, RepeatedLettersCountOnce) {
  preparar("LA CASA", "", "wait 1000\nmove 1 1\n");
  angle = 400;
  jugar();
  EXPECT_EQ(valor_de_lletres, 12);  // L, A, C, S
}

// A new game forgets the last one: letters, points, disc, clue and the clue's time speed.
TEST(Joc, NovaPartidaForgetsTheLastGame) {
  std::strcpy(paraula_bis, "PERA");
  tecles_preses = total = v_t = 4;
  puntc = puntd = puntu = 9;
  ajuda = 0;
  ajut = 2;
  angle = angle1 = 100;
  nova_partida();
  EXPECT_EQ(std::string(paraula_bis, sizeof paraula_bis), std::string(sizeof paraula_bis, ' '));
  EXPECT_EQ(tecles_preses + total + v_t + puntc + puntd + puntu + angle + angle1, 0);
  EXPECT_EQ(ajuda, 1);
  EXPECT_EQ(ajut, 1);
}

TEST(Joc, WrongAndRepeatedLettersAndTheStrictHitTest) {
  std::string s = "wait 100\n";
  s += clica(1, 13);                 // Z: not in the answer, 36
  s += clica(1, 13);                 // again, 36
  s += "click 50 407\nwait 500\n";   // the edge between A and B
  s += "click 27 430\nwait 500\n";   // the edge between the rows
  s += "click 27 385\nwait 500\n";   // the top edge of A
  s += "click 5 407\nwait 500\n";    // the left edge of A
  s += "click 49 429\nwait 3000\n";  // A's last column and row: A is found
  s += clica(0, 0);                  // A again: already on the board, 72
  s += kFinal;
  preparar("LA CASA", "", s);
  EXPECT_EQ(jugar_fins_al_final(), 3);  // the answer is not complete: the script runs out
  EXPECT_EQ(angle1, 144);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(punts(), 5 * 12);
}

TEST(Joc, VowelRule) {
  // PERAI: E and A are taken; E again while P and R hide brings the notice, with no penalty;
  // once P and R are out, E again costs 72; O, not in the answer, costs 36 and no notice; I
  // completes the answer.
  testing_support::TempDir dir;
  std::string s = "wait 100\n";
  s += clica(0, 5) + clica(0, 0);
  s += "shot " + (dir / "abans.png").string() + "\n";
  s += clica(0, 5, 1000);
  s += "shot " + (dir / "avis.png").string() + "\nkey 13\nwait 1000\n";
  s += "shot " + (dir / "despres.png").string() + "\n";
  s += clica(1, 3) + clica(1, 5);
  s += clica(0, 5, 2000);
  s += clica(1, 2, 2000);
  s += clica(0, 9, 4000);
  s += kFinal;
  preparar("PERAI", "", s);
  EXPECT_EQ(jugar_fins_al_final(), -1);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(angle1, 72 + 36);
  EXPECT_EQ(v_t, 3);
  EXPECT_EQ(punts(), 250);

  using testing_support::read_png;
  const auto abans = read_png(dir / "abans.png"), avis = read_png(dir / "avis.png"),
             despres = read_png(dir / "despres.png");
  const auto& dac = machine::state().video.dac;
  const auto blau = testing_support::dac_rgb(dac[1][0], dac[1][1], dac[1][2]);
  EXPECT_EQ(avis.at(180, 280), blau);  // the notice's box
  EXPECT_EQ(avis.at(460, 190), blau);
  EXPECT_NE(abans.at(180, 280), blau);
  // the area under the notice comes back exactly
  for (int y = 183; y <= 287; ++y)
    for (int x = 168; x <= 472; ++x) ASSERT_EQ(abans.at(x, y), despres.at(x, y)) << x << "," << y;
}

TEST(Joc, HelpButtonShowsTheClueOnceAndDoublesTime) {
  std::string s = "wait 100\nclick 72 340\nwait 1500\nclick 72 340\nwait 3000\n";
  s += clica(0, 0, 4000);
  s += kFinal;
  preparar("A", "UNA LLETRA", s);
  // the screen under the help button, saved before the button is drawn
  setfillstyle(SOLID_FILL, 3);
  bar(0, 300, 140, 380);
  aturar_ratoli();
  desar_p(0, 313, 135, 60, 3, punter);
  mostrar_ratoli();
  boto_win(27, 318, 90, 45);
  const std::int32_t inici = dos_time();
  EXPECT_EQ(jugar_fins_al_final(), -1);
  EXPECT_EQ(ajut, 2);
  EXPECT_EQ(ajuda, 0);
  EXPECT_STREQ(descrip, "");
  EXPECT_EQ(punts(), 250);
  EXPECT_EQ(angle, 4 * (dos_time() - inici));  // every step since the first second was 4
  EXPECT_GE(angle, 24);
  for (int y = 313; y <= 376; ++y)
    for (int x = 0; x <= 135; ++x) ASSERT_EQ(getpixel(x, y), 3u) << x << "," << y;
  EXPECT_EQ(getpixel(320, 322), 12u);  // the clue's frame
  EXPECT_EQ(getpixel(320, 367), 12u);
}

TEST(Joc, HelpSpotWithoutAClueDoesNothing) {
  std::string s = "wait 100\nclick 72 340\nwait 1500\n" + clica(0, 0, 4000) + kFinal;
  preparar("A", "", s);
  const std::int32_t inici = dos_time();
  EXPECT_EQ(jugar_fins_al_final(), -1);
  EXPECT_EQ(ajut, 1);
  EXPECT_EQ(ajuda, 1);
  EXPECT_EQ(angle, 2 * (dos_time() - inici));
}

TEST(Joc, AnswerWithoutLettersEndsAfterOnePass) {
  preparar("1992", "", "wait 1000\nmove 1 1\n");
  EXPECT_EQ(jugar_fins_al_final(), -1);
  EXPECT_EQ(valor_de_lletres, 0);
  EXPECT_EQ(punts(), 0);
}

TEST(Joc, EscapeIsLookedAtOnEveryPass) {
  // A key other than Escape is used up by the pass that reads it; Escape on the next pass opens
  // the dialog at once, over the board; then "Abandonar" ends the program through the closing
  // screen.
  testing_support::TempDir dir;
  const std::string shot = (dir / "dialeg.png").string();
  preparar("LA CASA", "",
           "wait 500\nkey 120 27\nwait 400\nshot " + shot +
               "\nwait 1100\nclick 216 255\nwait 500\nkey 13\nwait 500\nkey 13\n" + kFinal);
  EXPECT_EQ(jugar_fins_al_final(), 1);
  const auto d = testing_support::read_png(shot);
  ASSERT_EQ(d.height, 480);
  const auto& dac = machine::state().video.dac;  // the closing screen's standard colours, as the game's here
  auto color = [&](int i) {
    const auto* c = dac[kPaletteRegister[i]];
    return testing_support::dac_rgb(c[0], c[1], c[2]);
  };
  EXPECT_EQ(d.at(216, 245), color(7));  // the two buttons
  EXPECT_EQ(d.at(422, 245), color(7));
  EXPECT_EQ(d.at(165, 210), color(1));  // the box
}

// A pixel of the disc at `deg` degrees of the ellipse's own angle (counter-clockwise from
// 3 o'clock), halfway out.
unsigned disc(double deg) {
  const double r = deg * 3.14159265358979 / 180;
  return getpixel(110 + static_cast<int>(std::lround(50 * std::cos(r))),
                  70 - static_cast<int>(std::lround(30 * std::sin(r))));
}

TEST(Joc, ErrorPartGrowsClockwiseFromTwelve) {
  testing_support::fresh_machine();
  ini_temps();
  angle1 = 36;
  dibuixar_error();
  EXPECT_EQ(disc(72), 12u);
  EXPECT_EQ(disc(45), 2u);
  EXPECT_EQ(disc(100), 2u);
  angle1 = 72;
  dibuixar_error();
  EXPECT_EQ(disc(30), 12u);
  EXPECT_EQ(disc(10), 2u);
  angle1 = 108;  // past 3 o'clock
  dibuixar_error();
  EXPECT_EQ(disc(0), 12u);
  EXPECT_EQ(disc(-10), 12u);
  EXPECT_EQ(disc(-30), 2u);
  EXPECT_EQ(disc(180), 2u);
  EXPECT_EQ(getpixel(210, 70), 14u);  // the outline
}

TEST(Joc, VowelNoticeWithoutMemoryIsFatal) {
  testing_support::fresh_machine("heap 1000\nwait 100\nkey 13\nwait 100\nkey 13\n");
  try {
    vocals();
    FAIL() << "vocals returned";
  } catch (const machine::ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
}

}  // namespace
