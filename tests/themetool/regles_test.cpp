// The checker and the game agree: on a table of edge themes, what the game's rules make of each
// pair (the answer as played, its board, the clue's lines and font) is what the checker reports.
#include "game/regles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/dos/cp850.h"
#include "platform/dos/graphics.h"
#include "theme_tool.h"
#include "themetool/revisa.h"

namespace {

struct Cas {
  const char* nom;
  std::string resposta, pista;  // the lines as written, code page 850
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

std::string paraules(int n, int lletres) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(lletres, static_cast<char>('A' + i));
  return s;
}

std::vector<Cas> casos() {
  const std::string a70(70, 'a');
  return {
      {"clue_of_74", "GAT", a70 + " bbb"},
      {"clue_of_75_cut_at_its_space", "GAT", a70 + " bbbb"},
      {"clue_of_76_cut_at_the_75th", "GAT", std::string(75, 'a') + " b"},
      {"clue_of_76_cut_at_a_comma", "GAT", std::string(75, 'a') + ","},
      {"clue_of_76_without_a_cut", "GAT", std::string(76, 'a')},
      {"word_of_19", std::string(19, 'A'), "x"},
      {"word_of_20", std::string(20, 'A'), "x"},
      {"words_of_20_after_a_space", "UN " + std::string(20, 'B'), "x"},
      {"four_board_lines", paraules(4, 19), "x"},
      {"five_board_lines", paraules(5, 15), "x"},
      {"five_lines_of_short_words", paraules(26, 2), "x"},
      {"lower_case_c_cedilla_and_n_tilde",
       "ni\xA4o \x87"
       "a",
       "x"},
      {"lower_case_answer_of_80", std::string(85, 'a'), "x"},
      {"clue_too_wide_for_the_stroked_font", "GAT", std::string(40, 'W')},
      {"clue_just_fits_the_stroked_font", "GAT", std::string(20, 'W')},
      {"clue_wide_and_long", "GAT", std::string(60, 'W') + " " + std::string(30, 'm')},
  };
}

std::string u8(const std::string& cp) { return cp850::to_utf8(cp); }

class Agree : public ::testing::TestWithParam<Cas> {};

TEST_P(Agree, TheCheckerReportsWhatTheGamesRulesMake) {
  const Cas& c = GetParam();
  const auto t = tema::revisar_text("Tema\r\n" + c.resposta + "\r\n" + c.pista + "\r\n");
  const auto f = [&](const char* codi) { return theme_tool::find(t, codi); };
  SCOPED_TRACE(theme_tool::codes(t));

  // The answer: as played, on the board.
  const std::string resposta = resposta_de(c.resposta);
  EXPECT_EQ(f("lowercase") != nullptr, resposta != netejar(c.resposta, kCopiaParaula, kParaulaMax));
  const Tauler tauler = disposar(resposta);
  ASSERT_LE(tauler.linies.size(), 4u);
  EXPECT_EQ(f("word-long") != nullptr, !tauler.tallades.empty());
  if (!tauler.tallades.empty()) {
    EXPECT_EQ(f("word-long")->args[0], u8(tauler.tallades[0]));
    std::string linies;
    for (const auto& l : tauler.linies) linies += (linies.empty() ? "\"" : " / \"") + u8(l) + "\"";
    EXPECT_EQ(f("word-long")->args[2], linies);
  }
  EXPECT_EQ(f("board-lost") != nullptr, !tauler.perdut.empty());
  if (!tauler.perdut.empty()) {
    EXPECT_EQ(f("board-lost")->args[0], u8(tauler.perdut));
  }
  // Every character of the answer that no key guesses is named, as shown or as a lower-case key.
  for (const char ch : resposta) {
    if (es_lletra(ch) || ch == ' ') continue;
    const std::string nom = u8(std::string(1, ch));
    bool dit = false;
    for (const auto& x : t)
      dit |= (x.codi == "shown" && x.args[0].find(nom) != std::string::npos) ||
             (x.codi == "lowercase-key" && x.args[0] == nom);
    EXPECT_TRUE(dit) << nom;
  }

  // The clue: its font, and its lines.
  const std::string pista = pista_de(c.pista);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  EXPECT_EQ(f("clue-small-font") != nullptr, pista_petita(textwidth(pista.c_str())));
  const TallPista tall = tallar_pista(pista);
  const auto* dues = f("clue-two-lines")        ? f("clue-two-lines")
                     : f("clue-two-lines-mark") ? f("clue-two-lines-mark")
                                                : f("clue-no-cut");
  EXPECT_EQ(dues != nullptr, tall.dues_linies);
  if (tall.dues_linies && dues) {
    EXPECT_EQ(f("clue-no-cut") == nullptr, tall.amb_marca);
    const std::size_t primera = dues->codi == "clue-no-cut" ? 0 : 1;
    EXPECT_EQ(dues->args[primera], u8(pista.substr(0, tall.fi1)));
    EXPECT_EQ(dues->args[primera + 1], u8(pista.substr(tall.inici2)));
  }
}

INSTANTIATE_TEST_SUITE_P(CheckerAndGame, Agree, ::testing::ValuesIn(casos()),
                         [](const auto& info) { return std::string(info.param.nom); });

// The edges themselves, so that a rule moved on both sides at once is still caught.
TEST(CheckerAndGame, TheEdgesAreWhereTheGameHasThem) {
  EXPECT_FALSE(tallar_pista(std::string(74, 'a')).dues_linies);
  EXPECT_TRUE(tallar_pista(std::string(75, 'a')).dues_linies);
  EXPECT_EQ(tallar_pista(std::string(70, 'a') + " bbbb").fi1, 70u);
  EXPECT_EQ(tallar_pista(std::string(75, 'a') + ",b").fi1, 75u);
  EXPECT_EQ(tallar_pista(std::string(76, 'a')).inici2, 75u);
  EXPECT_EQ(disposar(std::string(19, 'A')).linies.size(), 1u);
  EXPECT_EQ(disposar(std::string(20, 'A')).linies.size(), 2u);
  EXPECT_EQ(disposar(paraules(4, 19)).linies.size(), 4u);
  EXPECT_EQ(disposar(paraules(4, 19)).perdut, "");
  EXPECT_EQ(disposar(paraules(5, 15)).perdut, std::string(12, 'E'));  // the fourth line: "DDD...D EEE"
  EXPECT_EQ(resposta_de("ni\xA4o \x87"), "NI\xA4O \x87");             // a to z only
  EXPECT_EQ(index_lletra('\xA4'), -1);
  EXPECT_EQ(index_lletra('\xA5'), 15);
  EXPECT_EQ(resposta_de(std::string(85, 'a')), std::string(80, 'A'));
  EXPECT_FALSE(pista_petita(600));
  EXPECT_TRUE(pista_petita(601));
  EXPECT_EQ(desplacament_linia(4, 0), -75);
  EXPECT_EQ(desplacament_linia(3, 2), 50);
  EXPECT_TRUE(es_nom_de_tema("gats.tvk"));
  EXPECT_FALSE(es_nom_de_tema(".GATS.TVK"));
  EXPECT_FALSE(es_nom_de_tema("GATS.TVK.part"));
  EXPECT_EQ(nom_al_selector("animalsdelmon1.tvk"), "ANIMALSDELMON");
}

}  // namespace
