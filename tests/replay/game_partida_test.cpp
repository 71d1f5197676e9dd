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
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

using testing_support::Image;
using testing_support::Rgb;
using Log = std::vector<std::pair<long, long>>;

using testing_support::comptar;
Rgb color(int i) { return testing_support::color_del_joc(i); }

struct Partida {
  testing_support::TempDir dir;
  testing_support::RunResult r;
  Image shot(const std::string& n) const { return testing_support::read_png(dir / (n + ".png")); }
  Log so() const { return testing_support::read_speaker_log(dir / "speaker.log"); }
};

// Runs the replay `nom` (its theme named in the script), with the speaker log.
void jugar(Partida& p, const std::string& nom) {
  p.r = testing_support::run_replay(p.dir.path, nom, {},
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

// A pixel of the penalty disc at `deg` degrees of the ellipse's own angle, counter-clockwise from
// 3 o'clock, halfway out.
Rgb disc(const Image& im, double deg) {
  const double r = deg * 3.14159265358979 / 180;
  return im.at(110 + static_cast<int>(std::lround(50 * std::cos(r))),
               70 - static_cast<int>(std::lround(30 * std::sin(r))));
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
  jugar(p, "game_won");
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
  jugar(p, "game_lost_by_letters");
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
  jugar(p, "game_lost_by_time");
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
  jugar(p, "game_vowel_rule");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  const Image abans = p.shot("abans"), avis = p.shot("avis"), despres = p.shot("despres"), fi = p.shot("fi");
  EXPECT_EQ(avis.at(180, 280), color(1));
  EXPECT_EQ(avis.at(460, 190), color(1));
  EXPECT_EQ(avis.at(275, 250), color(7));                        // the "Seguir" button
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
  jugar(amb, "game_clue");
  jugar(sense, "game_no_clue");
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
  jugar(p, "game_answer_without_clue");
  ASSERT_EQ(p.r.status, 3) << p.r.err;
  // The background of the title screen, drawn again with the same seed (the clock's second at
  // start-up), is what the screen under the help button shows.
  testing_support::fresh_machine();
  dos_srand(static_cast<unsigned>(machine::kDefaultEpoch) & 0xFFFFu);
  ii_pantalla();
  for (const char* n : {"joc", "clic"}) {
    const Image im = p.shot(n);
    for (int y = 313; y <= 376; ++y)
      for (int x = 0; x <= 300; ++x)
        ASSERT_EQ(im.at(x, y), color(static_cast<int>(getpixel(x, y)))) << n << " " << x << "," << y;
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
      {"QUATRE",
       {"QUI NO VULGUI POLS", "QUE NO VAGI A L'ERA", "NI AL GRA DE LA", "SEVA ERA QUE ES MOL"},
       {-75, -25, 25, 75}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tema);
    Partida p;
    // T is only in the tail that the 4th line loses: a wrong letter there
    testing_support::copy_fixture(std::string("game/") + c.tema + ".TVK", p.dir.path,
                                  std::string(c.tema) + ".TVK");
    jugar(p, "game_several_lines");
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
  jugar(p, "game_answer_without_letters");
  ASSERT_EQ(p.r.status, 1) << p.r.err;  // "no" to another game, then the closing screen
  const Image im = p.shot("fi");
  for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}) EXPECT_GT(lletra_escrita(im, 11, i, 0), 0) << i;
  EXPECT_EQ(im.at(320, 322), color(12));  // the clue
  EXPECT_TRUE(quadre_de_tecles(im));
  EXPECT_EQ(xifra(im, 560), "1011111");
  const Log l = p.so();
  EXPECT_EQ(l.size(), 14u);
  acaba_amb_la_marxa(l);
  // After the scoring: the free degrees of the disc (some 360) would have entered the blank
  // hall of fame under the name typed; a score of 0 leaves it blank.
  std::string buit;
  for (int i = 0; i < 10; ++i) buit += std::string(24, ' ') + "000";
  EXPECT_EQ(testing_support::read_file(p.dir / "LETRAS"), buit);
}

// A theme with no complete pair, chosen after a game of another theme: the board stays empty
// and the key panel comes at once (never the previous game's answer), and the score is 0, so a
// name typed then goes nowhere.
TEST(GameReplay, ThemeWithoutAPairPlaysAnEmptyAnswer) {
  Partida p;
  testing_support::write_file(p.dir / "A1.TVK", "Una\r\nA\r\nx\r\n");
  testing_support::write_file(p.dir / "Z9.TVK", "Cap parella\r\nresposta sense pista\r\n");
  p.r = testing_support::run_replay(p.dir.path, "game_theme_without_pair");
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
  jugar(p, "game_escape");
  EXPECT_EQ(p.r.status, 1) << p.r.err;
  const Image d = p.shot("dialeg"), s = p.shot("segueix");
  EXPECT_EQ(d.at(216, 245), color(7));  // the two buttons of the dialog
  EXPECT_EQ(d.at(422, 245), color(7));
  // "Continuar" closes the dialog and the game goes on: P is found
  EXPECT_NE(s.at(216, 245), color(7));
  EXPECT_GT(lletra_escrita(s, 4, 0, 0), 0);
  EXPECT_EQ(lletra_escrita(s, 4, 1, 0), 0);
}

// --- Comforts, each off unless turned on -----------------------------------------------------

// The frequencies of a speaker log, in order, without their times.
std::vector<long> sons(const Log& l) {
  std::vector<long> v;
  for (const auto& e : l) v.push_back(e.second);
  return v;
}

// Typed letters, with --keyboard, play PERA as the clicks of game_won do: the same board and
// score, the same sounds; ç and Ñ are wrong letters, a digit and the up arrow do nothing (the
// arrow's second code, 72, is no "H"). Without the option the letters do nothing at all.
TEST(GameComforts, KeyboardLettersAreClicks) {
  Partida clics, tecles, sense;
  jugar(clics, "game_won");
  tecles.r = testing_support::run_replay(tecles.dir.path, "comfort_keyboard", {"--keyboard"},
                                         {{"QUILM_SPEAKER_LOG", (tecles.dir / "speaker.log").string()}});
  sense.r = testing_support::run_replay(sense.dir.path, "comfort_keyboard", {},
                                        {{"QUILM_SPEAKER_LOG", (sense.dir / "speaker.log").string()}});
  ASSERT_EQ(tecles.r.status, 3) << tecles.r.err;
  ASSERT_EQ(sense.r.status, 3) << sense.r.err;
  const Image fi = tecles.shot("fi");
  EXPECT_EQ(xifra(fi, 460), "1110110");  // 240
  EXPECT_EQ(xifra(fi, 510), "0101101");
  EXPECT_EQ(xifra(fi, 560), "1011111");
  EXPECT_TRUE(tauler_mostra(fi, "PERA", 0));
  EXPECT_TRUE(quadre_de_tecles(fi));
  EXPECT_EQ(disc(fi, 80), color(12));  // two wrong letters: 72 degrees from twelve
  EXPECT_EQ(disc(fi, 10), color(2));
  const Log l = tecles.so();
  EXPECT_EQ(comptar_hz(l, 500), 2);
  std::vector<long> esperat = sons(clics.so()), vist = sons(l);
  ASSERT_GT(vist.size(), 2 * 451u);
  vist.erase(vist.begin(), vist.begin() + 2 * 451);  // the two sweeps of 450 steps and their stops
  EXPECT_EQ(vist, esperat);
  // P drawn pressed while its letter sounds (black under its top edge), raised again after.
  const Image premuda = tecles.shot("premuda");
  EXPECT_EQ(premuda.at(150, 431), color(0));
  EXPECT_EQ(fi.at(150, 431), color(15));
  // Comfort off: the original takes no letter from the keyboard.
  const Image res = sense.shot("fi");
  EXPECT_EQ(xifra(res, 560), "1011111");
  EXPECT_EQ(xifra(res, 510), "1011111");
  EXPECT_FALSE(quadre_de_tecles(res));
  EXPECT_TRUE(sense.so().empty());
}

// The keyboard alone, with --keyboard, plays a whole session without a click: the help by F1
// and back, a game whose clue F1 shows, the name, the play-again question answered S, a second
// game, and N to the closing screen (status 1). Without the option the same keys never get past
// the first game, and the clue is never shown.
TEST(GameComforts, TheKeyboardAlonePlaysASession) {
  Partida tecles, sense;
  tecles.r = testing_support::run_replay(tecles.dir.path, "comfort_keyboard_session", {"--keyboard"});
  sense.r = testing_support::run_replay(sense.dir.path, "comfort_keyboard_session");
  ASSERT_EQ(tecles.r.status, 1) << tecles.r.err;
  const std::string taula = testing_support::read_file(tecles.dir / "LETRAS");
  EXPECT_EQ(taula.substr(0, 3), "Dos") << "the second game scored higher, time running once";
  EXPECT_EQ(taula.substr(27, 6), "Teclat");
  const auto pista = [](const Image& im) { return comptar(im, color(11), 50, 330, 590, 360); };
  EXPECT_GT(pista(tecles.shot("pista")), 200) << "F1 showed the clue";
  EXPECT_EQ(pista(sense.shot("pista")), 0);
  EXPECT_EQ(sense.r.status, 3) << sense.r.err;
  EXPECT_EQ(testing_support::read_file(sense.dir / "LETRAS").find("Teclat"), std::string::npos);
}

// With --keyboard the Escape dialog has a focus the comfort draws, a blue frame inside a button:
// on Continuar at first; Tab moves it to Abandonar and Shift+Tab back, Enter chooses the focused
// button (Continuar: the game goes on; after the right arrow, Abandonar: the closing screen).
// Without the option the frame is never drawn and Tab closes the dialog as Continuar, as any
// key but A did.
TEST(GameComforts, TheEscapeDialogsFocusMovesByKeys) {
  Partida tecles, sense;
  tecles.r = testing_support::run_replay(tecles.dir.path, "comfort_keyboard_dialog", {"--keyboard"});
  sense.r = testing_support::run_replay(sense.dir.path, "comfort_keyboard_dialog");
  ASSERT_EQ(tecles.r.status, 1) << tecles.r.err;
  ASSERT_EQ(sense.r.status, 3) << sense.r.err;
  // The frame's top edge, inside each button (Abandonar at x 170, Continuar at 376, y 240).
  const auto focus = [](const Image& im, int boto_x) { return im.at(boto_x + 40, 245) == color(1); };
  struct Foto {
    const char* nom;
    bool abandonar, continuar;
  };
  for (const Foto& f : {Foto{"obert", false, true}, Foto{"tab", true, false}, Foto{"enrere", false, true},
                        Foto{"dreta", true, false}}) {
    SCOPED_TRACE(f.nom);
    const Image im = tecles.shot(f.nom);
    EXPECT_EQ(focus(im, 170), f.abandonar);
    EXPECT_EQ(focus(im, 376), f.continuar);
    EXPECT_EQ(im.at(170 + 40, 250), color(7)) << "the buttons' face";
  }
  EXPECT_NE(tecles.shot("segueix").at(216, 245), color(7)) << "Enter on Continuar: the game goes on";
  EXPECT_EQ(tecles.shot("final").height, 350) << "Enter on Abandonar: the closing screen";
  const Image obert = sense.shot("obert"), tab = sense.shot("tab");
  EXPECT_EQ(obert.at(376 + 40, 245), color(7));
  EXPECT_EQ(obert.at(170 + 40, 245), color(7));
  EXPECT_NE(tab.at(216, 245), color(7)) << "without the comfort Tab is Continuar";
}

// With --show-tried the keys tried stay pressed, their letters white on dark grey; the others
// are raised, black on grey, as they all are without the option.
TEST(GameComforts, TriedKeysAreDrawnPressed) {
  Partida amb, sense;
  amb.r = testing_support::run_replay(amb.dir.path, "comfort_show_tried", {"--show-tried"});
  sense.r = testing_support::run_replay(sense.dir.path, "comfort_show_tried");
  ASSERT_EQ(amb.r.status, 3) << amb.r.err;
  ASSERT_EQ(sense.r.status, 3) << sense.r.err;
  const Image a = amb.shot("provades"), s = sense.shot("provades");
  struct Tecla {
    int x, y;
    bool provada;
  } tecles[] = {{50, 385, true}, {140, 430, true}, {5, 385, false}, {95, 385, false}, {185, 430, false}};
  for (const auto& t : tecles) {
    SCOPED_TRACE(std::to_string(t.x) + "," + std::to_string(t.y));
    EXPECT_EQ(a.at(t.x + 10, t.y + 1), t.provada ? color(0) : color(15));                    // the top edge
    EXPECT_EQ(a.at(t.x + 8, t.y + 8), t.provada ? color(8) : color(7));                      // the face
    EXPECT_EQ(comptar(a, color(15), t.x + 5, t.y + 5, t.x + 39, t.y + 39) > 20, t.provada);  // a white letter
    EXPECT_GT(comptar(a, color(t.provada ? 15 : 0), t.x + 5, t.y + 5, t.x + 39, t.y + 39), 20);
    EXPECT_EQ(s.at(t.x + 10, t.y + 1), color(15));
    EXPECT_EQ(s.at(t.x + 8, t.y + 8), color(7));
  }
}

// With --mute (or mute = yes in quilm.conf) nothing sounds: the speaker log stays empty, and
// what is seen is what the game with sound shows.
TEST(GameComforts, MuteLeavesTheSpeakerLogEmpty) {
  Partida so;
  jugar(so, "game_won");
  ASSERT_FALSE(so.so().empty());
  struct Cas {
    std::vector<std::string> args;
    std::string conf;
    bool silenci;
  } casos[] = {
      {{"--mute"}, "", true},
      {{"CAT", "--mute"}, "", true},
      {{}, "# the game's comforts\nkeyboard = no\nmute = yes\n", true},
      {{"--mute"}, "mute = no\n", true},
      {{}, "# mute = yes\nmute = maybe\n", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.conf);
    Partida p;
    if (!c.conf.empty()) testing_support::write_file(p.dir / "quilm.conf", c.conf);
    p.r = testing_support::run_replay(p.dir.path, "game_won", c.args,
                                      {{"QUILM_SPEAKER_LOG", (p.dir / "speaker.log").string()}});
    ASSERT_EQ(p.r.status, 3) << p.r.err;
    EXPECT_EQ(p.so().empty(), c.silenci);
    if (c.args.empty() || c.args[0] != "CAT") {
      EXPECT_EQ(p.shot("fi").rgb, so.shot("fi").rgb);
    }
  }
}

}  // namespace
