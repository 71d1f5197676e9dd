// The checker: a table of small theme files, each with the one finding it is written to show,
// then the file's place in its folder, and the program's output, languages and exit status.
#include "themetool/revisa.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/support.h"
#include "theme_tool.h"

namespace {

namespace fs = std::filesystem;
using tema::Gravetat;

// Holds the checker's findings against expected codes, lines, severities and arguments. Rows of
// the table travel as raw bytes from casos() through the parameterised test into
// tema::revisar_text. Tests that depend on a file's name, neighbours or size write real files into
// a temporary folder, and the last test runs the built program through the shell. Findings are
// looked up by code, and the number behind a severity doubles as the exit status: 0 for a note, 1
// for a warning, 2 for an error.
struct Cas {
  const char* nom;
  std::string bytes;
  const char* codi;
  // Lines count from 1; 0 marks a finding about the file as a whole, such as its encoding or a
  // lack of pairs.
  int linia;
  Gravetat gravetat;
  std::vector<std::string> args;  // the first arguments expected, if any
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Cas. A
// failing row is then printed by its name instead of as a dump of the struct's bytes.
void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

// Kept apart from the text that follows it: written in one literal, the escape \xBF would also
// take the A of "Animals" as a hex digit.
const std::string kBom = "\xEF\xBB\xBF";

// A row may raise other findings besides its own, but none graver, because the test equates the
// status of the whole text with the row's severity. The bytes are what the file holds, while the
// expected arguments are UTF-8: the byte A4 in lowercase_key comes back as "ñ".
std::vector<Cas> casos() {
  // The numbers expected follow from the bytes. In ctrl_z, "GOS\nBorda.\n" after the 1A is 4 + 7 =
  // 11 bytes. In description_cut, 120 characters less the 80 kept leave 40 lost. In answer_cut, 60
  // letters and 2 inserted spaces, then 24 more characters, make 86. In clue_off_screen, 6 + 144 =
  // 150 characters just reach the clue's limit, so that the clue is not cut as well.
  return {
      {"ascii", "Animals\r\nGAT\r\nMiola.\r\n", "encoding-ascii", 0, Gravetat::nota, {}},
      {"bom", kBom + "Animals\nGAT\nMiola.\n", "encoding-bom", 0, Gravetat::nota, {}},
      {"utf8", "Animals del m\xC3\xB3n\nGAT\nMiola.\n", "encoding-utf8", 0, Gravetat::nota, {}},
      {"cp850_invalid",
       "Animals del m\xA2n\nGAT\nMiola.\n",
       "encoding-cp850-invalid",
       0,
       Gravetat::nota,
       {"1"}},
      // D6 A5 is valid UTF-8 by chance (U+05A5), which code page 850 lacks: ÍÑIGO in code page 850.
      {"cp850_by_chance",
       "Noms\n\xD6\xA5IGO\nUn nom.\n",
       "encoding-cp850-nocp",
       0,
       Gravetat::nota,
       {"\xD6\xA5", "2"}},
      {"utf8_lost",
       kBom + "Temps\nNEU\nUn ninot \xE2\x98\x83.\n",
       "utf8-lost",
       3,
       Gravetat::avis,
       {"\xE2\x98\x83"}},
      {"utf8_plain",
       "Preus\nEURO\nVal 1 \xE2\x82\xAC.\n",
       "utf8-plain",
       3,
       Gravetat::nota,
       {"\xE2\x82\xAC", "EUR"}},
      {"ctrl_z", "Animals\nGAT\nMiola.\n\x1AGOS\nBorda.\n", "ctrl-z", 4, Gravetat::avis, {"11"}},
      {"description_empty", "\nGAT\nMiola.\n", "description-empty", 1, Gravetat::nota, {}},
      {"description_cut",
       std::string(120, 'd') + "\nGAT\nMiola.\n",
       "description-cut",
       1,
       Gravetat::avis,
       {"120", "80", std::string(40, 'd')}},
      {"description_off_screen",
       std::string(60, 'W') + "\nGAT\nMiola.\n",
       "description-off-screen",
       1,
       Gravetat::avis,
       {}},
      {"answer_cut",
       "T\n" + std::string(60, 'A').insert(19, " ").insert(39, " ") + " BBBBB CCCCC DDDDD EEEEE\nx\n",
       "answer-cut",
       2,
       Gravetat::avis,
       {"86", "80"}},
      {"lowercase", "T\ngat negre  \nx\n", "lowercase", 2, Gravetat::nota, {"GAT NEGRE"}},
      {"lowercase_key", "T\nni\xA4o\nx\n", "lowercase-key", 2, Gravetat::avis, {"ñ", "Ñ"}},
      {"shown", "T\nF\xE9TBOL 7\nx\n", "shown", 2, Gravetat::nota, {"Ú 7"}},
      {"no_letter", "T\n1992\nx\n", "no-letter", 2, Gravetat::avis, {}},
      {"answer_empty", "T\n   \nx\n", "answer-empty", 2, Gravetat::avis, {}},
      {"word_long",
       "T\nUN ELECTROENCEFALOGRAMA\nx\n",
       "word-long",
       2,
       Gravetat::avis,
       {"ELECTROENCEFALOGRAMA", "20", "\"UN\" / \"ELECTROENCEFALOGRAM\" / \"A\""}},
      {"board_lost",
       "T\n" +
           [] {
             // 26 times "AB " is 78 characters, and substr drops the last space to leave 77, under
             // the 80 at which an answer is cut. The "B AB" expected as lost is the last four of
             // them, so 73 found a place.
             std::string s;
             for (int i = 0; i < 26; ++i) s += "AB ";
             return s.substr(0, 77);
           }() +
           "\nx\n",
       "board-lost",
       2,
       Gravetat::avis,
       {"B AB"}},
      {"clue_cut", "T\nGAT\n" + std::string(160, 'c') + "\n", "clue-cut", 3, Gravetat::avis, {"160", "150"}},
      {"clue_none", "T\nGAT\n   \n", "clue-none", 3, Gravetat::nota, {}},
      {"clue_two_lines",
       "T\nGAT\n" + std::string(70, 'a') + " " + std::string(10, 'b') + "\n",
       "clue-two-lines",
       3,
       Gravetat::nota,
       {"71", std::string(70, 'a'), std::string(10, 'b')}},
      {"clue_two_lines_comma",
       "T\nGAT\n" + std::string(75, 'a') + "," + std::string(4, 'b') + "\n",
       "clue-two-lines-mark",
       3,
       Gravetat::nota,
       {"76", std::string(75, 'a'), "bbbb", ","}},
      {"clue_no_cut",
       "T\nGAT\n" + std::string(80, 'a') + "\n",
       "clue-no-cut",
       3,
       Gravetat::avis,
       {std::string(75, 'a'), "aaaaa"}},
      {"clue_small_font", "T\nGAT\n" + std::string(40, 'W') + "\n", "clue-small-font", 3, Gravetat::nota, {}},
      {"clue_off_screen",
       "T\nGAT\nabcde " + std::string(144, 'x') + "\n",
       "clue-off-screen",
       3,
       Gravetat::avis,
       {"1152"}},
      {"last_answer_alone", "T\nGAT\nMiola.\nGOS", "last-answer-alone", 4, Gravetat::avis, {"GOS"}},
      {"no_pairs", "Només la descripció\r\n", "no-pairs", 0, Gravetat::error, {}},
      {"no_pairs_empty_file", "", "no-pairs-file", 0, Gravetat::error, {}},
      {"no_pairs_no_clue", "T\r\nGAT\r\n", "no-pairs-clue", 0, Gravetat::error, {"GAT"}},
  };
}

class Finding : public ::testing::TestWithParam<Cas> {};

TEST_P(Finding, IsReportedOnItsLineWithItsSeverity) {
  const Cas& c = GetParam();
  const auto t = tema::revisar_text(c.bytes);
  // Gives the first finding with this code, as a pointer into t, so t has to outlive f.
  const auto* f = theme_tool::find(t, c.codi);
  // Fatal, since f is dereferenced from here on; the message lists the line and code of what was
  // found instead.
  ASSERT_NE(f, nullptr) << "findings:" << theme_tool::codes(t);
  EXPECT_EQ(f->linia, c.linia);
  EXPECT_EQ(f->gravetat, c.gravetat);
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    // Stops the test before an index past the end when the finding has fewer arguments than the
    // row. Extra arguments are accepted, as only the first ones are compared.
    ASSERT_LT(i, f->args.size());
    EXPECT_EQ(f->args[i], c.args[i]) << "argument " << i + 1;
  }
  // The exit status follows the worst finding: a note alone keeps 0.
  EXPECT_EQ(tema::estat(t), static_cast<int>(c.gravetat)) << theme_tool::codes(t);
  // Every finding has a sentence in each language, none left with a placeholder.
  for (const auto ll : {tema::Llengua::angles, tema::Llengua::catala, tema::Llengua::castella})
    for (const auto& x : t) {
      const std::string s = tema::text(x, ll);
      // A text equal to the bare code counts as a missing sentence.
      EXPECT_NE(s, x.codi);
      // The search is for any opening brace, so a row whose own text holds one would fail here if
      // the sentence quotes it.
      EXPECT_EQ(s.find("{"), std::string::npos) << s;
    }
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores; the hyphens of the codes would not do.
INSTANTIATE_TEST_SUITE_P(Checker, Finding, ::testing::ValuesIn(casos()),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Checker, AShippedLikeFileReadsAsWrittenAndLineEndsDoNotMatter) {
  const std::string crlf = "Animales\r\nPERRO\r\nLadra.\r\nGATO\r\nMa\xA3lla.\r\n";
  std::string lf = crlf;
  // Each round searches again from the start and erases one carriage return, until find gives
  // npos.
  for (std::size_t p; (p = lf.find('\r')) != std::string::npos;) lf.erase(p, 1);
  const auto a = tema::revisar_text(crlf), b = tema::revisar_text(lf);
  EXPECT_EQ(tema::estat(a), 0) << theme_tool::codes(a);
  // Compares lines and codes only; the arguments of the findings are not compared.
  EXPECT_EQ(theme_tool::codes(a), theme_tool::codes(b));
  EXPECT_EQ(theme_tool::find(a, "pairs")->args[0], "2");
}

// The game's own themes, of both languages, are read as written.
TEST(Checker, TheShippedThemesAreReadAsWritten) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(QUILM_SOURCE_DIR) / "themes")) {
    // The comparison is case-sensitive, so a file ending in ".tvk" would be passed over.
    if (e.path().extension() != ".TVK") continue;
    const auto t = tema::revisar(e.path());
    EXPECT_EQ(tema::estat(t), 0) << e.path().filename() << theme_tool::codes(t);
    ++n;
  }
  // Without this count the test would pass on a folder with no themes in it.
  EXPECT_GE(n, 10);
}

// A megabyte of line ends is half a million empty pairs: the findings stop at a bound, their
// number and worst severity are still told, and the count is whole.
TEST(Checker, AHugeFileKeepsItsFindingsBounded) {
  const auto t = tema::revisar_text(std::string(1 << 20, '\n'));
  EXPECT_LT(t.size(), 2100u);
  const auto* mes = theme_tool::find(t, "more-findings");
  ASSERT_NE(mes, nullptr);
  EXPECT_EQ(mes->gravetat, Gravetat::avis);
  // Of the 1,048,576 line ends the first closes an empty description. The other 1,048,575 empty
  // lines make 524,287 pairs, with one line left over.
  EXPECT_EQ(theme_tool::find(t, "pairs")->args[0], "524287");
  EXPECT_EQ(tema::estat(t), 1);
}

// The name the chooser shows, and the folder the file is listed from.
TEST(Checker, NamesInTheFolder) {
  testing_support::TempDir dir;
  // This variable shares its name with the namespace; tema:: below still works because a name
  // before :: is looked up among namespaces and types only.
  const std::string tema = "T\r\nGAT\r\nMiola.\r\n";
  testing_support::write_file(dir / "animalsdelmon1.tvk", tema);
  testing_support::write_file(dir / "ANIMALSDELMON2.TVK", tema);
  testing_support::write_file(dir / "gats.bak", tema);
  testing_support::write_file(dir / "ZOO.TVK", tema);

  auto t = tema::revisar(dir / "animalsdelmon1.tvk");
  ASSERT_NE(theme_tool::find(t, "name"), nullptr);
  EXPECT_EQ(theme_tool::find(t, "name")->args[0], "ANIMALSDELMON");
  // Both long names come down to ANIMALSDELMON, without their digit, so the chooser could not tell
  // them apart. The second argument names the other file.
  ASSERT_NE(theme_tool::find(t, "name-collision"), nullptr) << theme_tool::codes(t);
  EXPECT_EQ(theme_tool::find(t, "name-collision")->args[1], "ANIMALSDELMON2.TVK");
  EXPECT_EQ(tema::estat(t), 1);

  t = tema::revisar(dir / "ZOO.TVK");
  EXPECT_EQ(tema::estat(t), 0) << theme_tool::codes(t);
  // Holds only while the folder has few themes, so this check has to come before the hundred files
  // are added.
  EXPECT_EQ(theme_tool::find(t, "too-many-listed"), nullptr);

  t = tema::revisar(dir / "gats.bak");
  EXPECT_NE(theme_tool::find(t, "not-listed"), nullptr);
  EXPECT_EQ(tema::estat(t), 1);

  // A file beyond the first 100 the directory gives is not listed at all.
  for (int i = 0; i < 100; ++i) testing_support::write_file(dir / ("T" + std::to_string(i) + ".TVK"), tema);
  int llistats = 0, fora = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) {
    // Each file is checked on its own against the whole folder. Which themes fall outside the
    // first 100 depends on the directory's order, so only the totals are compared.
    t = tema::revisar(e.path());
    // The comparison adds 1 when the finding is there and 0 when it is not.
    llistats += theme_tool::find(t, "too-many-listed") != nullptr;
    fora += theme_tool::find(t, "too-many") != nullptr;
  }
  EXPECT_EQ(llistats, 100);
  EXPECT_EQ(fora, 3);  // 103 themes in all (gats.bak is none)
}

// Three ways to fail: CAP.TVK is never created, CARPETA.TVK is a folder, and GRAN.TVK is one byte
// over 16 MiB. Each has to end in status 2.
TEST(Checker, FilesThatCannotBeRead) {
  testing_support::TempDir dir;
  fs::create_directory(dir / "CARPETA.TVK");
  {
    // Only creates the file, empty, because resize_file needs one that exists.
    std::FILE* f = std::fopen((dir / "GRAN.TVK").c_str(), "wb");
    std::fclose(f);
    fs::resize_file(dir / "GRAN.TVK", (16u << 20) + 1);  // sparse: nothing is written
  }
  for (const char* nom : {"CAP.TVK", "CARPETA.TVK", "GRAN.TVK"}) {
    const auto t = tema::revisar(dir / nom);
    EXPECT_EQ(tema::estat(t), 2) << nom << theme_tool::codes(t);
  }
  EXPECT_EQ(tema::revisar(dir / "GRAN.TVK")[0].codi, "too-big");
}

// The program: findings in the locale's language, the exit status of the worst file, JSON.
TEST(CheckerProgram, LanguagesStatusAndJson) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "BO.TVK", "Animals\r\nGAT\r\nMiola.\r\n");
  testing_support::write_file(dir / "TALLAT.TVK", "Animals\r\nGAT\r\n" + std::string(160, 'c') + "\r\n");

  auto r = theme_tool::run(dir.path, "check BO.TVK");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("BO.TVK:1: note: description: \"Animals\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the game reads every pair as written"), std::string::npos) << r.out;

  // CAP.TVK does not exist, and its 2 outweighs the 0 and the 1 of the other two.
  r = theme_tool::run(dir.path, "check BO.TVK TALLAT.TVK CAP.TVK");
  EXPECT_EQ(r.status, 2) << r.out;
  // The empty values override any inherited from the environment that runs the tests, which would
  // otherwise take precedence over LANG.
  r = theme_tool::run(dir.path, "check BO.TVK TALLAT.TVK", "LC_ALL= LC_MESSAGES= LANG=ca_ES.UTF-8");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("TALLAT.TVK:3: avís: la pista té 160 caràcters; el joc en guarda 150"),
            std::string::npos)
      << r.out;
  // LC_ALL wins over LANG, so the finding comes in Spanish although LANG asks for Catalan.
  r = theme_tool::run(dir.path, "check TALLAT.TVK", "LC_ALL=es_ES.UTF-8 LANG=ca_ES.UTF-8");
  EXPECT_NE(r.out.find("aviso: la pista tiene 160 caracteres"), std::string::npos) << r.out;

  r = theme_tool::run(dir.path, "check --json BO.TVK TALLAT.TVK");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\"file\": \"TALLAT.TVK\", \"status\": 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("{\"line\": 3, \"severity\": \"warning\", \"code\": \"clue-cut\""), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"status\": 1}"), std::string::npos) << r.out;

  // With no file named there is nothing to check, and that counts as an error; asking for help
  // does not.
  r = theme_tool::run(dir.path, "check");
  EXPECT_EQ(r.status, 2);
  r = theme_tool::run(dir.path, "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("quilm-theme import"), std::string::npos);
  r = theme_tool::run(dir.path, "--help", "LANG=ca_ES.UTF-8");
  EXPECT_NE(r.out.find("Ús: quilm-theme check"), std::string::npos) << r.out;
}

}  // namespace
