// Whole games replayed on small themes: what the player sees (shots) and hears (the speaker log)
// when a game is won, lost by wrong letters or by time, under the vowel rule, with the clue
// asked for or absent, with answers on several lines, and with Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "palette/fos2.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

using testing_support::Image;
using testing_support::Rgb;
using Log = std::vector<std::pair<long, long>>;

// What palette index i shows once the game's colours have faded in: the fade's 18 steps stop
// components of 38 that step by 2 at 36.
Rgb color(int i) {
  const int reg = kPaletteRegister[i];
  const int pas = reg == 1 || reg == 7 ? 3 : reg >= 57 ? 4 : 2;
  const auto* c = paleta[reg];
  auto v = [&](int k) { return std::min<int>(c[k], 18 * pas); };
  return testing_support::dac_rgb(v(0), v(1), v(2));
}

int comptar(const Image& im, Rgb c, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += im.at(x, y) == c;
  return n;
}

// The script of one game: the title screen fades in, a key starts the game on the only theme.
const std::string kInici = "wait 1000\nkey 13\nwait 2000\n";

// A click on the key of letter l ("A".."Z", or Ç and Ñ as code page 850 bytes).
std::string clica(char l, int wait_after = 3000) {
  static const char kTeclat[] = "ABC\x80" "DEFGHIJKLMN\xA5OPQRSTUVWXYZ";
  const int i = static_cast<int>(std::strchr(kTeclat, l) - kTeclat);
  return "click " + std::to_string(27 + 45 * (i % 14)) + " " + std::to_string(i < 14 ? 407 : 452) + "\nwait " +
         std::to_string(wait_after) + "\n";
}

struct Partida {
  testing_support::TempDir dir;
  testing_support::RunResult r;
  Image shot(const std::string& n) const { return testing_support::read_png(dir / (n + ".png")); }
  Log so() const { return testing_support::read_speaker_log(dir / "speaker.log"); }
};

// Runs one game on theme `tema`; "shot NAME" in the script writes NAME.png.
void jugar(Partida& p, const std::string& tema, const std::string& script) {
  testing_support::copy_fixture("game/" + tema + ".TVK", p.dir.path, tema + ".TVK");
  std::string s = kInici + script;
  for (std::size_t at = s.find("shot "); at != std::string::npos; at = s.find("shot ", at + 1))
    s.insert(s.find('\n', at), ".png");
  p.r = testing_support::run_quilm(p.dir.path, s, {},
                                   {{"QUILM_SPEAKER_LOG", (p.dir / "speaker.log").string()}});
}

int comptar_hz(const Log& l, long hz) {
  return static_cast<int>(std::count_if(l.begin(), l.end(), [&](const auto& e) { return e.second == hz; }));
}

// The end tune closes the log: its seven notes and the rest, once the key panel was answered.
void acaba_amb_la_marxa(const Log& l) {
  const std::vector<long> notes = {783, 659, 783, 880, 783, 987, 1046};
  std::vector<long> sons;
  for (const auto& e : l)
    if (e.second) sons.push_back(e.second);
  ASSERT_GE(sons.size(), notes.size());
  EXPECT_TRUE(std::equal(notes.begin(), notes.end(), sons.end() - 7));
}

// The seven segments of the score digit whose cell starts at x (as "1011111", top to lower right).
std::string xifra(const Image& im, int x) {
  const int pts[7][2] = {{20, 2}, {20, 30}, {20, 58}, {2, 16}, {37, 16}, {2, 44}, {37, 44}};
  std::string s;
  for (const auto& p : pts) {
    const Rgb c = im.at(x + p[0], 40 + p[1]);
    s += c == color(15) ? '1' : c == color(0) ? '0' : '?';
  }
  return s;
}

// A pixel of the penalty disc at `deg` degrees counter-clockwise from 3 o'clock, 28 pixels out.
Rgb disc(const Image& im, double deg) {
  const double r = deg * 3.14159265358979 / 180;
  return im.at(110 + static_cast<int>(std::lround(28 * std::cos(r))), 70 - static_cast<int>(std::lround(28 * std::sin(r))));
}

// Colour-12 pixels over the cell of character i of a board line of n characters at offset o.
int lletra_escrita(const Image& im, int n, int i, int o) {
  const int x = 325 - n * 32 / 2 + 32 * i;
  return comptar(im, color(12), x - 6, 195 + o, x + 26, 231 + o);
}

bool tauler_mostra(const Image& im, const char* linia, int o) {
  const int n = static_cast<int>(std::strlen(linia));
  for (int i = 0; i < n; ++i)
    if (lletra_escrita(im, n, i, o) == 0 && linia[i] != ' ') return false;
  return true;
}

bool quadre_de_tecles(const Image& im) { return im.at(200, 460) == color(9) && im.at(440, 400) == color(9); }

TEST(GameReplay, WonWithTheScoreOnTheCounter) {
  Partida p;
  jugar(p, "PERA", clica('P') + clica('E') + clica('R') + clica('A') + "shot fi\nkey 13\nwait 3000\n");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  const Image im = p.shot("fi");
  // 4 distinct letters: 12 points a step, 60 a letter: 240
  EXPECT_EQ(xifra(im, 460), "1110110");
  EXPECT_EQ(xifra(im, 510), "0101101");
  EXPECT_EQ(xifra(im, 560), "1011111");
  EXPECT_TRUE(tauler_mostra(im, "PERA", 0));
  EXPECT_EQ(im.at(320, 322), color(12));  // the clue, shown at the end, in its frame
  EXPECT_GT(comptar(im, color(11), 150, 335, 490, 355), 100);
  EXPECT_TRUE(quadre_de_tecles(im));
  const Log l = p.so();
  EXPECT_EQ(comptar_hz(l, 523), 4);  // a scale for each right letter
  EXPECT_EQ(comptar_hz(l, 50), 20);  // and five clicks
  EXPECT_EQ(comptar_hz(l, 500), 0);  // never the wrong-letter sweep
  acaba_amb_la_marxa(l);
}

TEST(GameReplay, LostByTenWrongLetters) {
  Partida p;
  std::string s;
  for (char l : std::string("BC\x80" "DFGHJKL")) s += clica(l, 1500);
  jugar(p, "PERA", s + "shot fi\nkey 13\nwait 3000\n");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  const Image im = p.shot("fi");
  for (double deg : {0.0, 45.0, 200.0, 270.0, 340.0}) EXPECT_EQ(disc(im, deg), color(12)) << deg;
  EXPECT_TRUE(tauler_mostra(im, "PERA", 0));  // the lost answer is shown
  EXPECT_EQ(xifra(im, 560), "1011111");
  EXPECT_TRUE(quadre_de_tecles(im));
  const Log l = p.so();
  EXPECT_EQ(comptar_hz(l, 500), 10);
  EXPECT_EQ(comptar_hz(l, 51), 10);
  EXPECT_EQ(comptar_hz(l, 523), 0);
  acaba_amb_la_marxa(l);
}

TEST(GameReplay, LostByTime) {
  Partida p;
  jugar(p, "SENSE", "wait 100000\nshot mig\nwait 100000\nshot fi\nkey 13\nwait 3000\n");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  const Image mig = p.shot("mig"), im = p.shot("fi");
  // about 100 steps: the time part has passed 6 o'clock, counter-clockwise from 12
  EXPECT_EQ(disc(mig, 100), color(4));
  EXPECT_EQ(disc(mig, 260), color(4));
  EXPECT_EQ(disc(mig, 300), color(2));
  EXPECT_EQ(disc(mig, 60), color(2));
  for (double deg : {0.0, 60.0, 100.0, 200.0, 300.0}) EXPECT_EQ(disc(im, deg), color(4)) << deg;
  EXPECT_TRUE(tauler_mostra(im, "LA CASA", 0));
  EXPECT_TRUE(quadre_de_tecles(im));
  const Log l = p.so();
  ASSERT_EQ(l.size(), 14u);  // nothing but the end tune, after the disc filled (180 s)
  EXPECT_GT(l.front().first, 180000);
  acaba_amb_la_marxa(l);
}

TEST(GameReplay, VowelRule) {
  // AIRE: A and I are taken; E while R hides brings the notice and costs nothing; once R is out,
  // E is taken.
  Partida p;
  jugar(p, "AIRE",
        clica('A') + clica('I') + "shot abans\n" + clica('E', 1000) + "shot avis\nclick 320 260\nwait 1000\n" +
            "shot despres\n" + clica('R') + clica('E') + "shot fi\nkey 13\nwait 3000\n");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  const Image abans = p.shot("abans"), avis = p.shot("avis"), despres = p.shot("despres"), fi = p.shot("fi");
  EXPECT_EQ(avis.at(180, 280), color(1));
  EXPECT_EQ(avis.at(460, 190), color(1));
  EXPECT_EQ(avis.at(275, 250), color(7));               // the "Seguir" button
  EXPECT_GT(comptar(avis, color(12), 180, 193, 460, 230), 200);  // the two lines of the notice
  EXPECT_GT(comptar(avis, color(11), 290, 254, 350, 267), 20);
  for (int y = 183; y <= 287; ++y)
    for (int x = 168; x <= 472; ++x) ASSERT_EQ(abans.at(x, y), despres.at(x, y)) << x << "," << y;
  EXPECT_TRUE(tauler_mostra(fi, "AIRE", 0));
  EXPECT_EQ(disc(fi, 80), color(2));  // no penalty was taken
  const Log l = p.so();
  EXPECT_EQ(comptar_hz(l, 523), 4);
  EXPECT_EQ(comptar_hz(l, 500), 0);
  // 4 distinct letters, all found
  EXPECT_EQ(xifra(fi, 460), "1110110");
  EXPECT_EQ(xifra(fi, 510), "0101101");
}

TEST(GameReplay, ClueAskedForDoublesTime) {
  // Ten seconds of play with and without the clue asked for at the start.
  Partida amb, sense;
  jugar(amb, "PERA", "click 72 340\nwait 10000\nshot t\nclick 72 340\nwait 500\nshot t2\n");
  jugar(sense, "PERA", "wait 10000\nshot t\n");
  ASSERT_EQ(amb.r.status, 3) << amb.r.err;
  ASSERT_EQ(sense.r.status, 3) << sense.r.err;
  const Image a = amb.shot("t"), s = sense.shot("t");
  // about 40 degrees against about 20
  EXPECT_EQ(disc(a, 100), color(4));
  EXPECT_EQ(disc(s, 100), color(4));
  EXPECT_EQ(disc(a, 122), color(4));
  EXPECT_EQ(disc(s, 122), color(2));
  EXPECT_EQ(disc(a, 140), color(2));
  // the clue in its red frame, one line in light cyan; the help button is gone
  EXPECT_EQ(a.at(320, 322), color(12));
  EXPECT_EQ(a.at(320, 367), color(12));
  EXPECT_GT(comptar(a, color(11), 150, 335, 490, 355), 100);
  EXPECT_EQ(comptar(a, color(7), 27, 318, 116, 362), 0);
  EXPECT_GT(comptar(s, color(7), 27, 318, 116, 362), 1000);
  EXPECT_EQ(comptar(s, color(12), 150, 320, 490, 370), 0);
  // a second click where the button was changes nothing
  const Image a2 = amb.shot("t2");
  EXPECT_EQ(comptar(a2, color(7), 27, 318, 116, 362), 0);
  EXPECT_EQ(a2.at(320, 322), color(12));
}

TEST(GameReplay, AnswerWithoutClueRemovesTheHelpButton) {
  Partida p;
  jugar(p, "SENSE", "shot joc\nclick 72 340\nwait 1000\nshot clic\n");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  // The background of the title screen, drawn again with the same seed (the clock's second at
  // start-up), is what the screen under the help button shows.
  testing_support::fresh_machine();
  dos_srand(static_cast<unsigned>(machine::kDefaultEpoch) & 0xFFFFu);
  ii_pantalla();
  for (const char* n : {"joc", "clic"}) {
    const Image im = p.shot(n);
    for (int y = 313; y <= 376; ++y)
      for (int x = 0; x <= 300; ++x) ASSERT_EQ(im.at(x, y), color(static_cast<int>(getpixel(x, y)))) << n << " " << x << "," << y;
  }
}

TEST(GameReplay, AnswersOnSeveralLines) {
  struct Cas {
    const char* tema;
    std::vector<std::string> linies;
    std::vector<int> desplacaments;
  } cases[] = {
      {"DUES", {"ELS QUATRE GATS DEL", "BARRI"}, {-25, 25}},
      {"TRES", {"UNA FRASE PROU", "LLARGA PER OCUPAR", "TRES LINIES"}, {-50, 0, 50}},
      {"QUATRE", {"QUI NO VULGUI POLS", "QUE NO VAGI A L'ERA", "NI AL GRA DE LA", "SEVA ERA QUE ES MOL"},
       {-75, -25, 25, 75}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tema);
    Partida p;
    // T is only in the tail that the 4th line loses: a wrong letter there
    jugar(p, c.tema, "shot inici\n" + clica('A') + clica('T', 1500) + "shot a\n");
    ASSERT_EQ(p.r.status, 3) << p.r.err;
    const Image inici = p.shot("inici"), a = p.shot("a");
    for (std::size_t k = 0; k < c.linies.size(); ++k) {
      const std::string& l = c.linies[k];
      const int n = static_cast<int>(l.size()), o = c.desplacaments[k], x0 = 325 - n * 32 / 2;
      for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(l + " @" + std::to_string(i));
        const bool lletra = l[i] >= 'A' && l[i] <= 'Z';
        EXPECT_EQ(inici.at(x0 + 32 * i + 10, 235 + o) == color(15), lletra);  // its dash
        EXPECT_NE(inici.at(x0 + 32 * i + 10, 233 + o), color(15));
        EXPECT_EQ(lletra_escrita(a, n, i, o) > 0, l[i] == 'A' || (!lletra && l[i] != ' '));
        EXPECT_EQ(lletra_escrita(inici, n, i, o) > 0, !lletra && l[i] != ' ');  // the apostrophe at once
      }
    }
    const bool sense_t = std::string(c.tema) == "QUATRE";
    EXPECT_EQ(comptar_hz(p.so(), 500), sense_t ? 1 : 0);
  }
}

TEST(GameReplay, AnswerWithoutLettersScoresNothing) {
  Partida p;
  jugar(p, "XIFRES", "shot fi\nkey 13\nwait 3000\n");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  const Image im = p.shot("fi");
  for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}) EXPECT_GT(lletra_escrita(im, 11, i, 0), 0) << i;
  EXPECT_EQ(im.at(320, 322), color(12));  // the clue
  EXPECT_TRUE(quadre_de_tecles(im));
  EXPECT_EQ(xifra(im, 560), "1011111");
  const Log l = p.so();
  EXPECT_EQ(l.size(), 14u);
  acaba_amb_la_marxa(l);
}

// A theme with no complete pair, chosen after a game of another theme: the board stays empty
// and the key panel comes at once (never the previous game's answer), and the score is 0, so a
// name typed then goes nowhere.
TEST(GameReplay, ThemeWithoutAPairPlaysAnEmptyAnswer) {
  Partida p;
  testing_support::write_file(p.dir / "A1.TVK", "Una\r\nA\r\nx\r\n");
  testing_support::write_file(p.dir / "Z9.TVK", "Cap parella\r\nresposta sense pista\r\n");
  const std::string script =
      kInici + clica('A', 6000) + "key 13\nwait 8000\ntype Ana\nkey 13\nwait 500\nclick 522 451\n" +
      "wait 3000\nclick 387 194\nwait 1000\nkey 13\nwait 2000\nshot buit.png\nkey 13\nwait 8000\n" +
      "type Intrus\nkey 13\nwait 500\nclick 595 451\nwait 20000\nkey 13\nwait 1000\nkey 32\n";
  p.r = testing_support::run_quilm(p.dir.path, script);
  ASSERT_EQ(p.r.status, 1) << p.r.err;
  const Image im = p.shot("buit");
  EXPECT_TRUE(quadre_de_tecles(im));
  EXPECT_EQ(comptar(im, color(12), 0, 190, 639, 300), 0) << "nothing on the board";
  for (int x : {460, 510, 560}) EXPECT_EQ(xifra(im, x), "1011111") << x;
  const std::string letras = testing_support::read_file(p.dir / "LETRAS");
  ASSERT_EQ(letras.size(), 270u);
  EXPECT_EQ(letras.compare(0, 24, "Ana" + std::string(21, ' ')), 0);
  EXPECT_EQ(letras.find("Intrus"), std::string::npos);
  std::string blank;
  for (int i = 0; i < 9; ++i) blank += std::string(24, ' ') + "000";
  EXPECT_EQ(letras.substr(27), blank);
}

TEST(GameReplay, EscapeDuringAGame) {
  Partida p;
  jugar(p, "PERA",
        "key 27\nwait 1000\nshot dialeg\nclick 422 255\nwait 1000\n" + clica('P') +
            "shot segueix\nkey 27\nwait 1000\nclick 216 255\nwait 2000\nkey 13\nwait 1000\n");
  EXPECT_EQ(p.r.status, 1) << p.r.err;
  const Image d = p.shot("dialeg"), s = p.shot("segueix");
  EXPECT_EQ(d.at(216, 245), color(7));  // the two buttons of the dialog
  EXPECT_EQ(d.at(422, 245), color(7));
  // "Continuar" closes the dialog and the game goes on: P is found
  EXPECT_NE(s.at(216, 245), color(7));
  EXPECT_GT(lletra_escrita(s, 4, 0, 0), 0);
  EXPECT_EQ(lletra_escrita(s, 4, 1, 0), 0);
}

}  // namespace
