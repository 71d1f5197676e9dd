// Spoken play replayed: what the game says through a whole session in both languages (the
// speech log), and that saying it changes nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

struct Dit {
  long ms;
  std::string llengua, tipus, text;  // tipus: "answer", "news" or "cancel"
};

// Lines "MS LANG KIND TEXT" of a speech log.
std::vector<Dit> llegir_veu_i_talls(const std::filesystem::path& p) {
  std::vector<Dit> out;
  std::ifstream f(p);
  for (std::string l; std::getline(f, l);) {
    const auto a = l.find(' '), b = l.find(' ', a + 1), c = l.find(' ', b + 1);
    out.push_back(
        {std::stol(l.substr(0, a)), l.substr(a + 1, b - a - 1), l.substr(b + 1, c - b - 1), l.substr(c + 1)});
  }
  return out;
}

// What is said, without the cancels.
std::vector<Dit> llegir_veu(const std::filesystem::path& p) {
  std::vector<Dit> out;
  for (Dit& d : llegir_veu_i_talls(p))
    if (d.tipus != "cancel") out.push_back(std::move(d));
  return out;
}

// Each expected text (exact, or the start of a line when it ends in "*") is said, in this order.
void diu_en_ordre(const std::vector<Dit>& dit, const std::vector<std::string>& esperat) {
  std::size_t i = 0;
  for (const std::string& e : esperat) {
    const bool inici = !e.empty() && e.back() == '*';
    const std::string s = inici ? e.substr(0, e.size() - 1) : e;
    while (i < dit.size() && !(inici ? dit[i].text.rfind(s, 0) == 0 : dit[i].text == s)) ++i;
    ASSERT_LT(i, dit.size()) << "not said (in this order): " << e;
    ++i;
  }
}

struct Sessio {
  std::vector<std::string> args;
  std::string llengua;
  std::vector<std::string> esperat;
};

// A session by keys alone, heard: the title screen and its chooser (F2 says it again), both
// help pages, a game won with the clue and a wrong letter and every key that asks, the name
// typed with a Backspace, the hall of fame by F2 at the question, a game lost with a letter said
// twice and the Escape dialog on the way, and the closing screen.
TEST(SpeakReplay, ASessionHeardInEitherLanguage) {
  const Sessio sessions[] = {
      {{"CAT", "--speak"},
       "ca",
       {"Lletres, el joc del penjat. Tria un tema amb les fletxes esquerra i dreta. Prem Retorn per "
        "començar. "
        "F1 obre l'ajuda. F2 ho torna a dir. Tema 1 de 2: Pera. Fruites",
        "Lletres, el joc del penjat.*",
        "Tema 2 de 2: Sense. Sense pista",
        "Tema 1 de 2: Pera. Fruites",
        "Descripción general: Este programa es una versión*",
        "Como crear un nuevo tema: Tome como ejemplo*",
        "Lletres, el joc del penjat.*",
        "Endevina una paraula de 4 lletres. F2: el tauler. F3: les lletres provades. F4: el temps. F5: els "
        "punts. F1: la pista.",
        "El tauler: ratlla, ratlla, ratlla, ratlla.",
        "La pista: UNA FRUITA DE PINYOL, GROGA O VERDA.",
        "La zeta no hi és. Perds una part del cercle. Cercle: 9 de 10.",
        "La pe hi és una vegada.",
        "La e hi és una vegada.",
        "Lletres provades: zeta, pe, e.",
        "Cercle: 8 de 10. Des de la pista, el temps corre el doble de ràpid.",
        "Tens 120 punts.",
        "La erra hi és una vegada.",
        "La a hi és una vegada.",
        "Molt bé! Has guanyat. La resposta és: pe, e, erra, a. Tens 508 punts. Prem una tecla.",
        "Entres a la taula dels millors, a la fila 1. Escriu el teu nom i prem Retorn.",
        "a",
        "ena",
        "ena",
        "a",
        "Esborrada: a.",
        "e",
        "El teu nom: Anne.",
        "Vols tornar a jugar? S o Retorn: sí. N o Escape: no. F2: la taula dels millors.",
        "Els 10 millors. 1: Anne, 508 punts.",
        "Endevina una paraula de 4 lletres.*",
        "La e hi és una vegada.",
        "La e ja hi és. Perds dues parts del cercle. Cercle: 8 de 10.",
        "Què vols fer? A: abandonar el joc. C: continuar.",
        "Continuem el joc.",
        "La be no hi és. Perds una part del cercle. Cercle: 7 de 10.",
        "La jota no hi és. Perds una part del cercle. Cercle: 1 de 10.",
        "Has perdut. La resposta és: pe, e, erra, a. La pista: UNA FRUITA DE PINYOL, GROGA O VERDA. Tens 0 "
        "punts. Prem una tecla.",
        "Vols tornar a jugar?*",
        "Quilm: LLETRES El joc del penjat en català i en castellà*"}},
      {{"--speak"},
       "es",
       {"Letras, el juego del ahorcado. Elige un tema con las flechas izquierda y derecha. Pulsa Intro para "
        "empezar. F1 abre la ayuda. F2 lo vuelve a decir. Tema 1 de 2: Pera. Fruites",
        "Tema 2 de 2: Sense. Sense pista",
        "Descripción general:*",
        "Como crear un nuevo tema:*",
        "Adivina una palabra de 4 letras. F2: el tablero. F3: las letras probadas. F4: el tiempo. F5: los "
        "puntos. F1: la pista.",
        "El tablero: raya, raya, raya, raya.",
        "La pista: UNA FRUITA DE PINYOL, GROGA O VERDA.",
        "La zeta no está. Pierdes una parte del círculo. Círculo: 9 de 10.",
        "La pe está una vez.",
        "Letras probadas: zeta, pe, e.",
        "Círculo: 8 de 10. Desde la pista, el tiempo corre el doble de rápido.",
        "Tienes 120 puntos.",
        "La erre está una vez.",
        "¡Muy bien! Has ganado. La respuesta es: pe, e, erre, a. Tienes 508 puntos. Pulsa una tecla.",
        "Entras en la tabla de los mejores, en la fila 1. Escribe tu nombre y pulsa Intro.",
        "a",
        "ene",
        "ene",
        "a",
        "Borrada: a.",
        "e",
        "Tu nombre: Anne.",
        "¿Quieres volver a jugar? S o Intro: sí. N o Escape: no. F2: la tabla de los mejores.",
        "Los 10 mejores. 1: Anne, 508 puntos.",
        "La e ya está. Pierdes dos partes del círculo. Círculo: 8 de 10.",
        "¿Qué quieres hacer? A: abandonar el juego. C: continuar.",
        "Seguimos con el juego.",
        "La hache no está.*",
        "Has perdido. La respuesta es: pe, e, erre, a. La pista: UNA FRUITA DE PINYOL, GROGA O VERDA. Tienes "
        "0 "
        "puntos. Pulsa una tecla.",
        "¿Quieres volver a jugar?*",
        "Quilm: LETRAS El juego del ahorcado*"}},
  };
  for (const Sessio& s : sessions) {
    SCOPED_TRACE(s.llengua);
    testing_support::TempDir dir;
    const auto r = testing_support::run_replay(dir.path, "comfort_speak_session", s.args,
                                               {{"QUILM_SPEECH_LOG", (dir / "speech.log").string()}});
    ASSERT_EQ(r.status, 1) << r.err;
    const auto dit = llegir_veu(dir / "speech.log");
    ASSERT_FALSE(dit.empty());
    diu_en_ordre(dit, s.esperat);
    // F2 on the title screen at 1000 ms says it again at once.
    EXPECT_EQ(dit[1].ms, 1000);
    for (std::size_t i = 0; i < dit.size(); ++i) {
      SCOPED_TRACE(dit[i].text);
      if (i > 0) {
        EXPECT_GE(dit[i].ms, dit[i - 1].ms);
      }
      // The help is written in Castilian and read so; a heading's hyphens are not read.
      const bool ajuda =
          dit[i].text.rfind("Descripción general", 0) == 0 || dit[i].text.rfind("Como crear", 0) == 0;
      EXPECT_EQ(dit[i].llengua, ajuda ? "es" : s.llengua);
      EXPECT_EQ(dit[i].text.find("--"), std::string::npos);
    }
    EXPECT_EQ(dit.back().text.substr(dit.back().text.size() - 3), "...") << "the closing screen's key prompt";
    const std::string taula = testing_support::read_file(dir / "LETRAS");
    EXPECT_EQ(taula.substr(0, 4), "Anne");
    EXPECT_NE(taula.find("508"), std::string::npos) << "the score said is the score kept";
  }
}

// The keys that ask are answered as they are pressed, also while a right letter's tune plays: F3,
// F4 and F5 pressed 300 ms apart each within 400 ms of its key, in order, none cut; then, as time
// alone fills the disc, the time is told (half, three quarters, the last tenth) before the loss.
TEST(SpeakReplay, KeysAnsweredAsPressedAndTheTimeToldAsItRunsOut) {
  struct Cas {
    std::vector<std::string> args;
    const char *provades, *disc, *punts, *compte, *perdut;
  };
  const Cas casos[] = {
      {{"CAT", "--speak"},
       "Lletres provades: pe.",
       "Cercle: 10 de 10. El temps corre normal.",
       "Tens 0 punts.",
       "Atenció al temps! Cercle: ",
       "Has perdut."},
      {{"--speak"},
       "Letras probadas: pe.",
       "Círculo: 10 de 10. El tiempo corre normal.",
       "Tienes 0 puntos.",
       "¡Atención al tiempo! Círculo: ",
       "Has perdido."},
  };
  // The keys of the replay: p at 4000 ms, then F3, F4 and F5.
  constexpr long kTecles[] = {4100, 4400, 4700};
  for (const Cas& c : casos) {
    SCOPED_TRACE(c.args.size());
    testing_support::TempDir dir;
    const auto r = testing_support::run_replay(dir.path, "comfort_speak_answers", c.args,
                                               {{"QUILM_SPEECH_LOG", (dir / "speech.log").string()}});
    ASSERT_EQ(r.status, 1) << r.err;
    const auto tot = llegir_veu_i_talls(dir / "speech.log");
    const std::string respostes[] = {c.provades, c.disc, c.punts};
    std::size_t i = 0, primera = 0;
    for (int k = 0; k < 3; ++k) {
      while (i < tot.size() && tot[i].text != respostes[k]) ++i;
      ASSERT_LT(i, tot.size()) << "not said in order: " << respostes[k];
      if (k == 0) primera = i;
      EXPECT_EQ(tot[i].tipus, "answer");
      EXPECT_GE(tot[i].ms, kTecles[k]);
      EXPECT_LE(tot[i].ms, kTecles[k] + 400) << respostes[k];
    }
    // The tune was still playing: the right letter's answer came before, its points after.
    EXPECT_EQ(tot[primera - 1].text.rfind("La pe ", 0), 0u);
    for (std::size_t j = primera; j <= i; ++j) EXPECT_NE(tot[j].tipus, "cancel") << tot[j].text;
    long perdut = -1;
    std::vector<long> compte;
    for (const Dit& d : tot) {
      if (d.tipus == "news" && d.text.rfind(c.compte, 0) == 0 && perdut < 0) compte.push_back(d.ms);
      if (d.text.rfind(c.perdut, 0) == 0) perdut = d.ms;
    }
    ASSERT_GT(perdut, 0) << "the game was not lost";
    ASSERT_EQ(compte.size(), 3u) << "half, three quarters and the last tenth";
    EXPECT_LT(compte.back(), perdut);
  }
}

// Answers of other shapes, and the vowel notice, by clicks (spoken play does not need the
// keyboard): several words with a sign shown from the start, a letter found many times; the
// notice and its key; an answer with no letter at all, spelt out sign by sign.
TEST(SpeakReplay, ShapesAndTheVowelNotice) {
  struct Cas {
    const char* replay;
    const char* tema;  // copied in when the replay names none
    std::vector<std::string> esperat;
  };
  const Cas casos[] = {
      {"game_several_lines",
       "QUATRE",
       {"Adivina 19 palabras, de 3, 2, 6, 4, 3, 2, 4, 1, 4, 2, 2, 3, 2, 2, 4, 3, 3, 2 y 3 letras. Ya se ve: "
        "apóstrofo. F2: el tablero. F3: las letras probadas. F4: el tiempo. F5: los puntos.",
        "La a está 8 veces.", "La te no está. Pierdes una parte del círculo. Círculo: 9 de 10."}},
      {"game_vowel_rule",
       nullptr,
       {"La a está una vez.", "La i está una vez.",
        "Sólo se pueden pedir dos vocales mientras queden consonantes por salir. Pulsa una tecla para "
        "seguir.",
        "Seguimos jugando.", "La erre está una vez."}},
      {"game_answer_without_letters",
       nullptr,
       {"Adivina 2 palabras, de 0 y 0 letras. Ya se ve: 1, 9, 9, 2, coma, 2, 0, 0, 0, !.*",
        "¡Muy bien! Has ganado. La respuesta es: 1, 9, 9, 2, coma, espacio, 2, 0, 0, 0, !. La pista: UN ANY. "
        "Tienes 0 puntos. Pulsa una tecla."}},
  };
  for (const Cas& c : casos) {
    SCOPED_TRACE(c.replay);
    testing_support::TempDir dir;
    if (c.tema)
      testing_support::copy_fixture(std::string("game/") + c.tema + ".TVK", dir.path,
                                    std::string(c.tema) + ".TVK");
    testing_support::run_replay(dir.path, c.replay, {"--speak"},
                                {{"QUILM_SPEECH_LOG", (dir / "speech.log").string()}});
    diu_en_ordre(llegir_veu(dir / "speech.log"), c.esperat);
  }
}

// The closing screen's line on the other language, said as written, under each name the program
// is started by: the command, a name too long for the line (the installed command's instead), and
// none, as the page starts it, whose line names the page's choice.
TEST(SpeakReplay, TheClosingScreensLineOnTheOtherLanguage) {
  struct Cas {
    std::string argv0;
    std::string linia;
  };
  const Cas casos[] = {
      {"/usr/games/quilm-letras",
       "El programa funciona en lengua catalana con la instrucción:  quilm-letras CAT"},
      {std::string(60, 'q'), "El programa funciona en lengua catalana con la instrucción:  quilm CAT"},
      {"", "El programa funciona en lengua catalana si la elige en la página."},
  };
  for (const Cas& c : casos) {
    SCOPED_TRACE(c.argv0);
    testing_support::TempDir dir;
    const auto r = testing_support::run_replay_as(c.argv0, dir.path, "comfort_speak_session", {"--speak"},
                                                  {{"QUILM_SPEECH_LOG", (dir / "speech.log").string()}});
    ASSERT_EQ(r.status, 1) << r.err;
    const auto dit = llegir_veu(dir / "speech.log");
    ASSERT_FALSE(dit.empty());
    const std::string& comiat = dit.back().text;
    EXPECT_EQ(comiat.rfind("Quilm: LETRAS", 0), 0u) << comiat;
    EXPECT_NE(comiat.find(c.linia), std::string::npos) << comiat;
  }
}

// Spoken play changes nothing that is seen or heard from the speaker: the keyboard session gives
// the same shots, tunes and hall of fame with --speak as with --keyboard, and without it the
// speech log stays empty.
TEST(SpeakReplay, SpeakingChangesNothingElse) {
  testing_support::TempDir teclat, parla;
  const auto log = [](const testing_support::TempDir& d) {
    return std::map<std::string, std::string>{{"QUILM_SPEECH_LOG", (d / "speech.log").string()},
                                              {"QUILM_SPEAKER_LOG", (d / "speaker.log").string()}};
  };
  const auto a =
      testing_support::run_replay(teclat.path, "comfort_keyboard_session", {"--keyboard"}, log(teclat));
  const auto b = testing_support::run_replay(parla.path, "comfort_keyboard_session", {"--speak"}, log(parla));
  ASSERT_EQ(a.status, 1) << a.err;
  ASSERT_EQ(b.status, 1) << b.err;
  for (const char* f :
       {"ajuda.png", "pista.png", "nom.png", "pregunta.png", "final.png", "speaker.log", "LETRAS"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(testing_support::read_file(teclat / f), testing_support::read_file(parla / f));
  }
  EXPECT_EQ(testing_support::read_file(teclat / "speech.log"), "");
  EXPECT_GT(llegir_veu(parla / "speech.log").size(), 20u);
}

}  // namespace
