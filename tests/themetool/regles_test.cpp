// The checker and the game agree: on a table of edge themes, what the game's rules make of each
// pair (the answer as played, its board, the clue's lines and font) is what the checker reports.
#include "game/regles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/torvik.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "theme_tool.h"
#include "themetool/importa.h"
#include "themetool/revisa.h"

namespace {

std::filesystem::path fs_fixtures() { return QUILM_FIXTURES; }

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

// --- The encoding: one rule for the game, the checker and the importer --------------------------

struct Codificacio {
  const char* nom;
  std::string bytes;       // the theme file
  bool utf8;               // read as UTF-8
  const char* codi;        // the checker's finding on the encoding
  int estat_revisio;       // check's exit status: 1 only when something is lost
  int estat_importacio;    // import's: 0 only when nothing was changed
  std::string descripcio;  // what the game makes of the three lines, code page 850
  std::string resposta;
  std::string pista;
};

void PrintTo(const Codificacio& c, std::ostream* os) { *os << c.nom; }

std::vector<Codificacio> codificacions() {
  return {
      {"utf8_curly_quotes_and_accents",
       "Cites \xE2\x80\x9C"
       "de la m\xC3\xA0\xE2\x80\x9D\nCAF\xC3\x88\nUn \xE2\x80\x98"
       "caf\xC3\xA8\xE2\x80\x99 \xE2\x80\x94 ben calent\xE2\x80\xA6\n",
       true, "encoding-utf8", 0, 1, "Cites \"de la m\x85\"", "CAF\xD4", "Un 'caf\x8A' - ben calent..."},
      {"utf8_euro", "Preus\nCAF\xC3\x88\nVal 1 \xE2\x82\xAC.\n", true, "encoding-utf8", 0, 1, "Preus",
       "CAF\xD4", "Val 1 EUR."},
      {"utf8_accents_only", "Can\xC3\xA7ons\nNI\xC3\x91O\nPeque\xC3\xB1o\n", true, "encoding-utf8", 0, 0,
       "Can\x87ons", "NI\xA5O", "Peque\xA4o"},
      // A Latin letter without a code page 850 form or a plain one: the game shows "?".
      {"utf8_letter_lost", "Noms\nDVO\xC5\x98\xC3\x81K\nUn nom.\n", true, "encoding-utf8", 1, 1, "Noms",
       "DVO?\xB5K", "Un nom."},
      // ÍÑIGO in code page 850: D6 A5 decodes to a Hebrew accent, not our alphabet.
      {"inigo_in_code_page_850", testing_support::read_file(fs_fixtures() / "themes/INIGO.TVK"), false,
       "encoding-cp850-nocp", 0, 0, "Noms", "\xD6\xA5IGO", "Nom basc"},
      // Valid UTF-8 of Cyrillic (кіт) and of Hebrew (שלום): code page 850 as the bytes stand.
      {"valid_utf8_of_cyrillic", "Tema\nKOT\n\xD0\xBA\xD1\x96\xD1\x82\n", false, "encoding-cp850-nocp", 0, 0,
       "Tema", "KOT", "\xD0\xBA\xD1\x96\xD1\x82"},
      {"valid_utf8_of_hebrew", "Tema\nSHALOM\n\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n", false,
       "encoding-cp850-nocp", 0, 0, "Tema", "SHALOM", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
  };
}

class Encoding : public ::testing::TestWithParam<Codificacio> {
 protected:
  void SetUp() override {
    testing_support::fresh_machine();
    anterior_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path);
  }
  void TearDown() override { std::filesystem::current_path(anterior_); }
  testing_support::TempDir dir_;
  std::filesystem::path anterior_;
};

TEST_P(Encoding, TheGameTheCheckerAndTheImportReadAlike) {
  const Codificacio& c = GetParam();
  EXPECT_EQ(cp850::file_is_utf8(c.bytes), c.utf8);

  // The game.
  testing_support::write_file(dir_ / "T.TVK", c.bytes);
  saber_activitat();
  quants();
  ASSERT_EQ(max_activitat, 1);
  ASSERT_EQ(quants_seleccio[0], 1);
  activitat = 0;
  dos_srand(1);
  busca();
  llegir_titol(0);
  matar_espais(titol, kTitolMax);
  EXPECT_EQ(std::string(titol), c.descripcio);
  EXPECT_EQ(std::string(paraula), c.resposta);
  EXPECT_EQ(std::string(descrip), c.pista);

  // The checker: the encoding, the description as the game has it, lost only what is lost.
  const auto t = tema::revisar_text(c.bytes);
  SCOPED_TRACE(theme_tool::codes(t));
  EXPECT_NE(theme_tool::find(t, c.codi), nullptr);
  ASSERT_NE(theme_tool::find(t, "description"), nullptr);
  EXPECT_EQ(theme_tool::find(t, "description")->args[0], cp850::to_utf8(c.descripcio));
  EXPECT_EQ(tema::estat(t), c.estat_revisio);

  // The import: the same text, "without loss" only when nothing changed.
  std::vector<tema::Troballa> informe;
  std::string desc;
  const auto e = tema::llegir_tvk(c.bytes, desc, informe);
  EXPECT_EQ(cp850::from_utf8(desc), c.descripcio);
  const auto r = tema::importar(desc, e, "t", tema::Codificacio::cp850);
  informe.insert(informe.end(), r.informe.begin(), r.informe.end());
  EXPECT_EQ(tema::estat(informe), c.estat_importacio) << theme_tool::codes(informe);
  if (c.estat_importacio == 0) {  // nothing changed: the game reads the same pair from it
    EXPECT_EQ(r.tvk, c.descripcio + "\r\n" + c.resposta + "\r\n" + c.pista + "\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(OneRule, Encoding, ::testing::ValuesIn(codificacions()),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(OneRule, OurAlphabetAndThePlainForms) {
  for (const char32_t cp :
       {U'a', U'\u00E9', U'\u0141', U'\u1EBD', U'\u0301', U'\u201C', U'\u2026', U'\u20AC', U'\u2500'})
    EXPECT_TRUE(cp850::of_our_alphabet(cp)) << static_cast<unsigned>(cp);
  for (const char32_t cp :
       {U'\u0085', U'\u05A5', U'\u041A', U'\u05D0', U'\u0627', U'\u4E00', U'\uFEFF', U'\U0001F437'})
    EXPECT_FALSE(cp850::of_our_alphabet(cp)) << static_cast<unsigned>(cp);
  EXPECT_EQ(
      cp850::from_utf8("\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x98\xE2\x80\x99\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA6"
                       "\xE2\x82\xAC\xC5\x80\xE2\x98\x83"),
      "\"\"''--...EURl\xFA?");
  // A byte-order mark further on is no byte-order mark: the file is code page 850.
  EXPECT_FALSE(cp850::file_is_utf8("caf\xC3\xA8\xEF\xBB\xBF"));
  EXPECT_TRUE(cp850::file_is_utf8("\xEF\xBB\xBF\xD0\x9A"));
  EXPECT_FALSE(cp850::file_is_utf8("ascii only"));
}

}  // namespace
