// The import report, finding by finding: each rule's line, severity and code, for the entries of
// a list and for the file as a whole (line 0), in the order the report gives them; and the
// warning of a folder that now holds more themes than the chooser lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/support.h"
#include "theme_tool.h"
#include "themetool/importa.h"

namespace {

std::string informe(const std::vector<tema::Troballa>& t) {
  static const char* const kGravetat[] = {"note", "warning", "error"};
  std::string s;
  for (const auto& x : t)
    s += " " + std::to_string(x.linia) + ":" + kGravetat[static_cast<int>(x.gravetat)] + ":" + x.codi;
  return s;
}

tema::Entrada a(const std::string& resposta, const std::string& pista, int linia) {
  return {resposta, pista, std::to_string(linia), linia};
}

TEST(ImportReport, EachFindingAtItsLineWithItsSeverity) {
  const std::string llarga(200, 'x');
  const struct Cas {
    const char* que;
    std::string titol;
    std::vector<tema::Entrada> entrades;
    std::string esperat;
    int respostes;
  } casos[] = {
      {"a clean list", "Animals", {a("GAT", "Miola", 2), a("GOS", "Borda", 3)}, "", 2},
      {"no title", "", {a("GAT", "Miola", 2)}, " 0:note:import-description-stem", 1},
      {"a title too long",
       std::string(90, 'T'),
       {a("GAT", "Miola", 2)},
       " 1:warning:import-description-cut",
       1},
      {"an empty answer", "A", {a("", "Res", 4), a("GAT", "Miola", 5)}, " 4:warning:import-skip-empty", 1},
      {"an answer too long",
       "A",
       {a("GAT", "Miola", 2), a(std::string(81, 'A'), "x", 6)},
       " 6:warning:import-skip-long",
       1},
      {"a word wider than the board",
       "A",
       {a(std::string(30, 'A'), "x", 3), a("GAT", "Miola", 4)},
       " 3:warning:import-skip-word",
       1},
      {"no letter to guess",
       "A",
       {a("123", "x", 7), a("GAT", "Miola", 8)},
       " 7:warning:import-skip-no-letter",
       1},
      {"a pair twice",
       "A",
       {a("GAT", "Miola", 2), a("GAT", "Miola", 9)},
       " 9:warning:import-skip-duplicate",
       1},
      {"the same answer, another clue", "A", {a("GAT", "Miola", 2), a("GAT", "Felí", 3)}, "", 2},
      {"a clue too long", "A", {a("GAT", llarga, 5)}, " 5:warning:import-clue-cut", 1},
      {"answers without a clue",
       "A",
       {a("GAT", "", 2), a("GOS", "", 3), a("ASE", "Bram", 4)},
       " 0:note:import-no-clue",
       3},
      {"nothing to import", "A", {a("", "", 2)}, " 2:warning:import-skip-empty 0:error:import-nothing", 0},
  };
  for (const auto& c : casos) {
    const auto r = tema::importar(c.titol, c.entrades, "animals");
    std::vector<tema::Troballa> sense_escrit;
    for (const auto& t : r.informe)
      if (t.codi != "import-written") sense_escrit.push_back(t);
    EXPECT_EQ(informe(sense_escrit), c.esperat) << c.que;
    EXPECT_EQ(r.respostes, c.respostes) << c.que;
  }
}

// The themes of the folder written to are its plain files named *.tvk in any case, not hidden;
// the warning comes when the new one makes more than the 100 the game lists.
TEST(ImportReport, AFolderOverAHundredThemesIsSaid) {
  const struct Cas {
    const char* que;
    int temes;        // T0.TVK ... in the folder before
    bool minuscules;  // named t0.tvk ...
    bool altres;      // besides: a text file, a hidden theme, a folder named as a theme
    const char* avis;
  } casos[] = {
      {"a hundred with the new one", 99, false, false, nullptr},
      {"one over", 100, false, false, "the folder now holds 101 themes"},
      {"one over, in small letters", 100, true, false, "the folder now holds 101 themes"},
      {"a hundred and what is no theme", 99, false, true, nullptr},
  };
  for (const auto& c : casos) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "out");
    for (int i = 0; i < c.temes; ++i)
      testing_support::write_file(
          dir / "out" / ((c.minuscules ? "t" : "T") + std::to_string(i) + (c.minuscules ? ".tvk" : ".TVK")),
          "Tema\r\nGAT\r\nMiola\r\n");
    if (c.altres) {
      testing_support::write_file(dir / "out" / "LLEGIU.TXT", "x");
      testing_support::write_file(dir / "out" / ".AMAGAT.TVK", "Tema\r\nGAT\r\nMiola\r\n");
      std::filesystem::create_directory(dir / "out" / "CARPETA.TVK");
    }
    testing_support::write_file(dir / "bestioles.txt", "# Bestioles\nGAT\tMiola\n");
    const auto r = theme_tool::run(dir.path, "import -o out bestioles.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "BESTIOLES.TVK")) << c.que << r.out << r.err;
    if (c.avis)
      EXPECT_NE(r.out.find(c.avis), std::string::npos) << c.que << "\n" << r.out;
    else
      EXPECT_EQ(r.out.find("themes; the game lists only"), std::string::npos) << c.que << "\n" << r.out;
  }
}

}  // namespace
