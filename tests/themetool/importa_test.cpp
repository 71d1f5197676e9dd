// The importer: the fixtures written for these tests become exactly these theme files; hostile or
// broken XML is refused with status 2; existing files are kept without --force.
#include "themetool/importa.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/support.h"
#include "theme_tool.h"
#include "themetool/kvtml.h"
#include "themetool/revisa.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(QUILM_FIXTURES) / "themetool";

// granja.kvtml in its first language (Catalan), in code page 850 with CR LF.
const std::string kGranja =
    "La granja\r\n"
    "VACA\r\nD\xA2na llet i fa mu.\r\n"
    "GALLINA\r\nPon ous i canta a l'alba.\r\n"
    "PORC\r\nFa oinc\r\n"
    "ASE\r\n\r\n"
    "CAVALL\r\nAnimal de peus amb casc, crinera i cua llarga, que s'ha fet servir durant segles per llaurar "
    "els "
    "camps, tibar carros i carruatges, i portar genets...\r\n"
    "\xB7NEC SALVATGE\r\nGos & gat no, \x85nec.\r\n";

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(Import, KvtmlBecomesThisThemeFileAndChecksClean) {
  testing_support::TempDir dir;
  fs::copy_file(kFixtures / "granja.kvtml", dir / "granja.kvtml");
  auto r = theme_tool::run(dir.path, "import -o out --cp850 granja.kvtml");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(testing_support::read_file(dir / "out/LA_GRANJA.TVK"), kGranja);
  for (const char* line : {
           "note: language 0 of the file (locale \"ca\")",
           "warning: entry 4 skipped: the word \"ESCARABATPILOTERDEGRANJA\" has more than 19 letters",
           "warning: entry 5 skipped: \"VACA\" is already there with the same clue",
           "warning: the clue of \"CAVALL\" had 168 characters, cut to 149",
           "warning: entry 7 skipped: it has no text in this language",
           "note: answers without a clue: 1",
           "warning: \xF0\x9F\x90\xB7 (U+1F437) dropped (no code page 850 form) from \"Fa oinc "
           "\xF0\x9F\x90\xB7\"",
           "warning: \xE2\x80\x99 (U+2019) written as ' in",
           "note: wrote out/LA_GRANJA.TVK: 6 answers, description \"La granja\"",
       })
    EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
  r = theme_tool::run(dir.path, "check out/LA_GRANJA.TVK");
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(Import, LangTakesAnotherLanguageOfTheFile) {
  testing_support::TempDir dir;
  fs::copy_file(kFixtures / "granja.kvtml", dir / "granja.kvtml");
  auto r = theme_tool::run(dir.path, "import -o . --cp850 --lang es granja.kvtml");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(testing_support::read_file(dir / "LA_GRANJA.TVK"),
            "La granja\r\nVACA\r\nDa leche y hace mu.\r\nGALLINA\r\nPone huevos.\r\n\xA5U\r\nAnt\xA1lope "
            "africano.\r\n");
  r = theme_tool::run(dir.path, "import -o . --lang=fr --force granja.kvtml");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.out, "the file has no language \"fr\" (it has: ca, es)")) << r.out;
}

TEST(Import, WordListAndUtf8Theme) {
  testing_support::TempDir dir;
  fs::copy_file(kFixtures / "colors.txt", dir / "colors.txt");
  testing_support::write_file(dir / "gats.tvk",
                              "Gats del m\xC3\xB3n\nGAT\nMiola i t\xC3\xA9 bigotis.\nni\xC3\xB1o\nx\nSOL");
  auto r = theme_tool::run(dir.path, "import -o out --cp850 colors.txt gats.tvk");
  EXPECT_EQ(r.status, 1) << r.out;  // the lone last answer of gats.tvk is left out
  EXPECT_EQ(testing_support::read_file(dir / "out/COLORS.TVK"),
            "colors\r\nVERMELL\r\nEl color de la sang.\r\nBLAU\r\nEl color del cel.\r\nGROC\r\n\r\n");
  EXPECT_EQ(testing_support::read_file(dir / "out/GATS_DEL_MON.TVK"),
            "Gats del m\xA2n\r\nGAT\r\nMiola i t\x82 bigotis.\r\nNI\xA5O\r\nx\r\n");
  EXPECT_TRUE(has(r.out, "gats.tvk: note: read as a theme file (UTF-8)")) << r.out;
  EXPECT_TRUE(has(r.out, "gats.tvk:6: warning: the last answer has no clue line")) << r.out;
  EXPECT_TRUE(has(r.out, "colors.txt: imported without loss")) << r.out;
}

// Answers are written in capitals, every letter of them, the edges of a to z and the accented
// letters included, so that the game has nothing left to upper-case.
TEST(Import, AnswersAreWrittenInCapitals) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "menjar.txt",
                              "pizza\tItaliana.\nazafr\xC3\xA0 zz\tGroc.\na\xC3\xA7"
                              "a\xC3\xAD\tUna fruita.\n");
  const auto r = theme_tool::run(dir.path, "import -o out --cp850 menjar.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing_support::read_file(dir / "out/MENJAR.TVK"),
            "menjar\r\nPIZZA\r\nItaliana.\r\nAZAFR\xB7 ZZ\r\nGroc.\r\nA\x80"
            "A\xD6\r\nUna fruita.\r\n");
}

// An earlier import of the same vocabulary (a file of the name with its description) is kept
// without --force and replaced with it; another theme of that name is never replaced: the import
// takes a digit.
TEST(Import, AnExistingFileIsKeptWithoutForce) {
  testing_support::TempDir dir;
  fs::copy_file(kFixtures / "colors.txt", dir / "colors.txt");
  testing_support::write_file(dir / "COLORS.TVK", "colors\r\nMEU\r\n\r\n");
  auto r = theme_tool::run(dir.path, "import -o . colors.txt", "LANG=es_ES.UTF-8");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "./COLORS.TVK ya existe y se conserva (--force lo sustituye)")) << r.out;
  EXPECT_EQ(testing_support::read_file(dir / "COLORS.TVK"), "colors\r\nMEU\r\n\r\n");
  r = theme_tool::run(dir.path, "import -o . --force --json colors.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "\"output\": \"./COLORS.TVK\", \"answers\": 3, \"status\": 0")) << r.out;
  EXPECT_TRUE(has(testing_support::read_file(dir / "COLORS.TVK"), "VERMELL"));
  testing_support::write_file(dir / "COLORS.TVK", "mine\r\n");
  r = theme_tool::run(dir.path, "import -o . --force colors.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing_support::read_file(dir / "COLORS.TVK"), "mine\r\n");
  EXPECT_TRUE(has(testing_support::read_file(dir / "COLORS2.TVK"), "VERMELL"));
  // Two inputs of one name in one run: the second does not replace the first, even with --force,
  // but takes a digit.
  fs::create_directory(dir / "b");
  testing_support::write_file(dir / "b/colors.txt", "ROSA\tx\n");
  r = theme_tool::run(dir.path, "import --force -o c colors.txt b/colors.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(testing_support::read_file(dir / "c/COLORS.TVK"), "VERMELL"));
  EXPECT_TRUE(has(testing_support::read_file(dir / "c/COLORS2.TVK"), "ROSA"));
}

struct Hostil {
  const char* nom;
  std::string xml;
  const char* missatge;
};

std::string niat(int n) {
  std::string s = "<kvtml>";
  for (int i = 0; i < n; ++i) s += "<a>";
  return s;
}

TEST(Import, HostileOrBrokenXmlIsRefusedWithStatusTwo) {
  const std::vector<Hostil> casos = {
      {"laughs",
       "<?xml version=\"1.0\"?><!DOCTYPE kvtml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c "
       "\"&b;&b;&b;&b;&b;&b;&b;\">]><kvtml><information><title>&c;&c;&c;</title></information></kvtml>",
       "the XML declares a DTD or entities of its own (line 1)"},
      {"external",
       "<?xml version=\"1.0\"?><!DOCTYPE kvtml [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
       "<kvtml><entries><entry><translation "
       "id=\"0\"><text>&e;</text></translation></entry></entries></kvtml>",
       "the XML declares a DTD or entities of its own"},
      {"deep", niat(100000), "elements nested more than 64 deep"},
      {"broken", "<kvtml><entries><entry><translation id=\"0\"><text>gat</translation>",
       "not a readable XML file: mismatched tag (line 1)"},
      {"garbage", std::string("\x00\x01\x02<<", 5), "not a readable XML file"},
      {"html", "<html><body>hola</body></html>", "the root element is <html>, not <kvtml>"},
      {"empty", "<kvtml version=\"2.0\"><entries/></kvtml>", "nothing to import"},
  };
  testing_support::TempDir dir;
  for (const auto& c : casos) {
    testing_support::write_file(dir / (std::string(c.nom) + ".kvtml"), c.xml);
    const auto r = theme_tool::run(dir.path, "import -o out " + std::string(c.nom) + ".kvtml");
    EXPECT_EQ(r.status, 2) << c.nom << "\n" << r.out << r.err;
    EXPECT_TRUE(has(r.out, c.missatge)) << c.nom << "\n" << r.out;
    EXPECT_TRUE(has(r.out, "not imported")) << c.nom;
  }
  // Gigabytes are refused before they are read (a sparse file: no space is taken).
  {
    std::FILE* f = std::fopen((dir / "huge.kvtml").c_str(), "wb");
    std::fclose(f);
    fs::resize_file(dir / "huge.kvtml", 3ull << 30);
  }
  const auto r = theme_tool::run(dir.path, "import -o out huge.kvtml");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.out, "larger than 16 MiB")) << r.out;
  EXPECT_TRUE(!fs::exists(dir / "out") || fs::is_empty(dir / "out"));
}

// Entries past the cap are counted, not kept.
TEST(Import, AListOfTwentyThousandKeepsTenThousand) {
  std::string llista;
  for (int i = 0; i < 20000; ++i) llista += "W" + std::to_string(i) + "\tx\n";
  std::vector<tema::Troballa> informe;
  std::string titol;
  const auto e = tema::llegir_llista(llista, titol, informe);
  EXPECT_EQ(e.size(), 10000u);
  const auto* mes = theme_tool::find(informe, "import-skip-many");
  ASSERT_NE(mes, nullptr);
  EXPECT_EQ(mes->args, (std::vector<std::string>{"10000", "10000"}));
  EXPECT_EQ(tema::importar("", e, "w").respostes, 10000);
}

// The page hands over the title and the entries its own XML parser found; the same rules make the
// same theme file of them as of Expat's reading.
TEST(Import, ThePagesHandOverGivesTheSameTheme) {
  const std::string xml = testing_support::read_file(kFixtures / "granja.kvtml");
  tema::Vocabulari v;
  std::vector<tema::Troballa> informe;
  ASSERT_TRUE(tema::llegir_kvtml(xml, v, informe));
  std::string s = "T\x1F" + v.titol;
  for (const auto& l : v.llengues) s += "\x1EL\x1F" + l.id + "\x1F" + l.locale;
  for (std::size_t i = 0; i < v.entrades.size(); ++i) {
    s += "\x1E"
         "E\x1F" +
         v.ids[i];
    for (const auto& t : v.entrades[i]) s += "\x1EX\x1F" + t.id + "\x1F" + t.text + "\x1F" + t.comentari;
  }
  const auto a = tema::importar(v, "", "granja", tema::Codificacio::cp850);
  const auto b = tema::importar(tema::vocabulari_serialitzat(s), "", "granja", tema::Codificacio::cp850);
  EXPECT_EQ(a.tvk, kGranja);
  EXPECT_EQ(b.tvk, kGranja);
  EXPECT_EQ(theme_tool::codes(a.informe), theme_tool::codes(b.informe));
}

// ├® in code page 850 is C3 A9, which is also the UTF-8 of é: such a file is written in UTF-8 with
// the byte-order mark, so that the game reads what was meant.
TEST(Import, BytesThatWouldPassForUtf8AreWrittenAsUtf8) {
  const auto r =
      tema::importar("Caixes", {{"A\xE2\x94\x9C\xC2\xAE", "x", "", 0}}, "t", tema::Codificacio::cp850);
  EXPECT_EQ(r.tvk,
            "\xEF\xBB\xBF"
            "Caixes\r\nA\xE2\x94\x9C\xC2\xAE\r\nx\r\n");
  EXPECT_NE(theme_tool::find(r.informe, "import-utf8"), nullptr);
  const auto t = tema::revisar_text(r.tvk);
  ASSERT_NE(theme_tool::find(t, "shown"), nullptr);
  EXPECT_EQ(theme_tool::find(t, "shown")->args[0], "\xE2\x94\x9C \xC2\xAE");
}

// Output names are what the chooser shows: 13 characters, cut where a word ends, and a digit
// when another theme of the folder already shows as the same.
TEST(Import, OutputNames) {
  const std::pair<const char*, const char*> casos[] = {
      {"animals", "ANIMALS.TVK"},
      {"capitalsdelm\xC3\xB3n_sec", "CAPITALSDELMO.TVK"},  // no word end within 13
      {"prov\xC3\xADncies", "PROVINCIES.TVK"},
      {"Ni\xC3\xB1os y ni\xC3\xB1"
       "as",
       "NINOS_Y_NINAS.TVK"},
      {"col\xC2\xB7legi", "COLLEGI.TVK"},
      {"___", "TEMA.TVK"},
      {"professions_parts", "PROFESSIONS.TVK"},
      {"ordinadors_programari", "ORDINADORS.TVK"},
      {"el bosc encantat", "EL_BOSC.TVK"},
      {"a_capitalsdelmon", "A_CAPITALSDEL.TVK"},  // a cut at "A" would say nothing
      {"fruita  (2024)", "FRUITA_2024.TVK"},
      {"animalsdelmon_", "ANIMALSDELMON.TVK"},
  };
  for (const auto& [tija, nom] : casos) {
    const std::string n = tema::nom_sortida(tija);
    EXPECT_EQ(n, nom) << tija;
    EXPECT_EQ(nom_al_selector(n) + ".TVK", n) << "the chooser shows it whole";
  }
  // Taken chooser names: the first free NAME2, NAME3 ..., the digits within the 13.
  const auto ocupats = [](std::set<std::string> v) {
    return [v](const std::string& nom) { return v.count(nom_al_selector(nom)) > 0; };
  };
  EXPECT_EQ(tema::nom_sortida("professions_eines", ocupats({"PROFESSIONS"})), "PROFESSIONS2.TVK");
  EXPECT_EQ(tema::nom_sortida("professions", ocupats({"PROFESSIONS", "PROFESSIONS2"})), "PROFESSIONS3.TVK");
  EXPECT_EQ(tema::nom_sortida("Ni\xC3\xB1os y ni\xC3\xB1"
                              "as",
                              ocupats({"NINOS_Y_NINAS"})),
            "NINOS_Y2.TVK");
  EXPECT_EQ(tema::nom_sortida("capitalsdelmon", ocupats({"CAPITALSDELMO"})), "CAPITALSDELM2.TVK");
  EXPECT_EQ(tema::nom_sortida("gats", ocupats({"GOSSOS"})), "GATS.TVK");
}

// Two inputs whose names the chooser would show alike, and a theme of the folder that it shows
// alike under another file name: each import gets a name of its own.
TEST(Import, ImportedNamesStayDistinctInTheFolder) {
  testing_support::TempDir dir;
  fs::create_directory(dir / "out");
  testing_support::write_file(dir / "out/Professions.tvk", "Meu\r\nA\r\nb\r\n");
  testing_support::write_file(dir / "professions_parts.txt", "MA\tMeva\n");
  testing_support::write_file(dir / "professions_eines.txt", "MARTELL\tClaus\n");
  const auto r =
      theme_tool::run(dir.path, "import -o out --cp850 professions_parts.txt professions_eines.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing_support::read_file(dir / "out/PROFESSIONS2.TVK"), "professions_parts\r\nMA\r\nMeva\r\n");
  EXPECT_EQ(testing_support::read_file(dir / "out/PROFESSIONS3.TVK"),
            "professions_eines\r\nMARTELL\r\nClaus\r\n");
  EXPECT_EQ(testing_support::read_file(dir / "out/Professions.tvk"), "Meu\r\nA\r\nb\r\n");
  EXPECT_TRUE(has(r.out,
                  "the chooser already shows another theme of the folder as PROFESSIONS: written as "
                  "PROFESSIONS2.TVK"))
      << r.out;
  // The same input again is the same file: kept, or replaced by --force, never a third name.
  const auto s = theme_tool::run(dir.path, "import -o out --cp850 --force professions_parts.txt");
  EXPECT_EQ(s.status, 0) << s.out;
  EXPECT_FALSE(fs::exists(dir / "out/PROFESSIONS4.TVK"));
}

struct Llista {
  const char* nom;
  std::string bytes;
  std::vector<std::pair<std::string, std::string>> entrades;  // answer and clue, UTF-8
  int sense_tab;                                              // lines without a tab, 0: no warning
  int primera;                                                // the first of them
};

// Word lists: a comment is skipped in silence; a line without a tab is an answer without a clue,
// and a warning, so that the import is not "without loss".
TEST(Import, WordListLines) {
  const std::vector<Llista> casos = {
      {"tabs", "GAT\tMiola.\nGOS\t\n", {{"GAT", "Miola."}, {"GOS", ""}}, 0, 0},
      {"comments",
       "# COMENTARIO\nGAT\tMiola.\n  # no: indented\tx\n",
       {{"GAT", "Miola."}, {"  # no: indented", "x"}},
       0,
       0},
      {"no_tab",
       "# Animals\nOVEJA;DA LANA.\nGAT\tMiola.\nGOS\n",
       {{"OVEJA;DA LANA.", ""}, {"GAT", "Miola."}, {"GOS", ""}},
       2,
       2},
      {"blank_lines_are_no_lines", "\n  \nGAT\tMiola.\n\t\n", {{"GAT", "Miola."}}, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nom);
    std::vector<tema::Troballa> informe;
    std::string titol;
    const auto e = tema::llegir_llista(c.bytes, titol, informe);
    std::vector<std::pair<std::string, std::string>> llegides;
    for (const auto& x : e) llegides.emplace_back(x.resposta, x.pista);
    EXPECT_EQ(llegides, c.entrades);
    const auto* f = theme_tool::find(informe, "import-list-no-tab");
    EXPECT_EQ(f != nullptr, c.sense_tab > 0);
    if (f) {
      EXPECT_EQ(f->gravetat, tema::Gravetat::avis);
      EXPECT_EQ(f->linia, c.primera);
      EXPECT_EQ(f->args[0], std::to_string(c.sense_tab));
    }
    const auto r = tema::importar("", e, "t");
    informe.insert(informe.end(), r.informe.begin(), r.informe.end());
    EXPECT_EQ(tema::estat(informe), c.sense_tab ? 1 : 0) << theme_tool::codes(informe);
  }
}

// check takes theme files only: a KVTML vocabulary or a word list is sent to import, status 2.
TEST(Import, CheckSendsVocabulariesAndListsToImport) {
  testing_support::TempDir dir;
  fs::copy_file(kFixtures / "granja.kvtml", dir / "granja.kvtml");
  testing_support::write_file(dir / "vocabulari.TVK", "\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n<kvtml/>\n");
  testing_support::write_file(dir / "nu.TVK", "<kvtml version=\"2.0\">\n</kvtml>\n");
  testing_support::write_file(dir / "llista.txt", "GAT\tMiola.\n");
  testing_support::write_file(dir / "ANGLE.TVK", "<b>\nA\nb\n");  // a theme whose description is "<b>"
  for (const auto& [f, codi] :
       std::vector<std::pair<std::string, std::string>>{{"granja.kvtml", "use-import-kvtml"},
                                                        {"vocabulari.TVK", "use-import-kvtml"},
                                                        {"nu.TVK", "use-import-kvtml"},
                                                        {"llista.txt", "use-import-list"}}) {
    const auto t = tema::revisar(dir / f);
    ASSERT_EQ(t.size(), 1u) << f << theme_tool::codes(t);
    EXPECT_EQ(t[0].codi, codi) << f;
    EXPECT_EQ(tema::estat(t), 2) << f;
  }
  EXPECT_EQ(theme_tool::find(tema::revisar(dir / "ANGLE.TVK"), "use-import-kvtml"), nullptr);
  const auto r = theme_tool::run(dir.path, "check granja.kvtml llista.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(
      has(r.out, "granja.kvtml: error: a KVTML vocabulary, not a theme file: quilm-theme import makes"))
      << r.out;
  EXPECT_TRUE(has(r.out, "llista.txt: error: a word list, not a theme file")) << r.out;
}

}  // namespace
