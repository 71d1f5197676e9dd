// A teacher's files: an import writes UTF-8 that an editor shows and the game reads back as the
// code page 850 file, takes a word list's description from its first # line, names the theme
// after its description, and lands in the player's folder of the vocabulary's language.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/cp850.h"
#include "support/support.h"
#include "theme_tool.h"
#include "themetool/importa.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The theme's text as the game reads it: by the encoding's rule, without carriage returns.
std::string llegit(std::string b) {
  if (cp850::file_is_utf8(b)) b = cp850::from_utf8(b.substr(b.starts_with("\xEF\xBB\xBF") ? 3 : 0));
  std::erase(b, '\r');
  return b;
}

const std::string kFruites =
    "# Fruites per a 2n\n"
    "# (llista de la classe)\n"
    "caf\xC3\xA8\tEs beu calent.\n"
    "ping\xC3\xBC\xC3\xAD\tUn ocell que no vola.\n"
    "# un comentari\n"
    "pera\n";

TEST(TeachersFiles, AWordListBecomesUtf8WithItsDescription) {
  testing_support::TempDir dir;
  write_file(dir / "fruites.txt", kFruites);
  const auto r = theme_tool::run(dir.path, "import -o . fruites.txt");
  EXPECT_EQ(r.status, 1) << r.out;  // PERA has no tab: a warning
  const std::string tvk = read_file(dir / "FRUITES_2N.TVK");
  EXPECT_TRUE(cp850::valid_utf8(tvk));
  EXPECT_EQ(tvk,
            "\xEF\xBB\xBF"
            "Fruites per a 2n\nCAF\xC3\x88\nEs beu calent.\nPING\xC3\x9C\xC3\x8D\nUn ocell que no vola.\n"
            "PERA\n\n");
  EXPECT_TRUE(has(r.out, "description from the list's first # line: \"Fruites per a 2n\"")) << r.out;
  // --cp850: the DOS program's file; the game reads both alike.
  const auto c = theme_tool::run(dir.path, "import -o dos --cp850 fruites.txt");
  EXPECT_EQ(c.status, 1) << c.out;
  const std::string dos = read_file(dir / "dos/FRUITES_2N.TVK");
  EXPECT_EQ(dos,
            "Fruites per a 2n\r\nCAF\xD4\r\nEs beu calent.\r\nPING\x9A\xD6\r\nUn ocell que no "
            "vola.\r\nPERA\r\n\r\n");
  EXPECT_EQ(llegit(tvk), llegit(dos));
  EXPECT_EQ(theme_tool::run(dir.path, "check FRUITES_2N.TVK").status, 0);
  // The game starts on it.
  testing_support::TempDir joc;
  fs::copy_file(dir / "FRUITES_2N.TVK", joc / "FRUITES_2N.TVK");
  const auto g = testing_support::run_quilm(joc.path, "wait 3000\n");
  EXPECT_EQ(g.status, 3) << g.err;
}

// A theme is named after its description, as the chooser shows names (13 characters, a word's
// end, the digit when the chooser would show two alike); a description without a letter for a
// name leaves the file name's.
TEST(TeachersFiles, NamesComeFromTheDescription) {
  const struct {
    const char* descripcio;
    const char* tija;
    const char* nom;
  } casos[] = {
      {"F\xC3\xA1"
       "cil",
       "easy", "FACIL.TVK"},
      {"Capitales del mundo", "worldcapitals", "CAPITALES.TVK"},  // CAPITALES_MUNDO, cut at its word
      {"Capitals del m\xC3\xB3n", "capitalsdelm\xC3\xB3n_sec", "CAPITALS_MON.TVK"},
      {"Grans biografies", "biografies_sec", "GRANS_BIOGRAF.TVK"},  // GRANS would say too little
      {"La casa", "objectes_pri", "LA_CASA.TVK"},                   // small words stay where they fit
      {"El bosc i el riu", "b", "EL_BOSC_RIU.TVK"},
      {"L'espai", "espai_pri", "L_ESPAI.TVK"},
      {"Prov\xC3\xAD"
       "ncies",
       "prov\xC3\xAD"
       "ncies_sec",
       "PROVINCIES.TVK"},
      {"\xCE\x96\xCF\x8E\xCE\xB1", "zoa", "ZOA.TVK"},  // Greek: no letter for a name
      {"", "colors", "COLORS.TVK"},
  };
  for (const auto& c : casos) EXPECT_EQ(tema::nom_de_tema(c.descripcio, c.tija), c.nom) << c.descripcio;
  testing_support::TempDir dir;
  fs::create_directory(dir / "out");
  write_file(dir / "out/ANIMALS.TVK", "Animals del m\xA2n\r\nGAT\r\nMiola.\r\n");  // a shipped theme
  write_file(dir / "a.txt", "# Animals\nGOS\tBorda.\n");
  write_file(dir / "b.txt", "# Animals\nCAVALL\tRenilla.\n");
  auto r = theme_tool::run(dir.path, "import -o out --force a.txt b.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(read_file(dir / "out/ANIMALS.TVK"), "GAT")) << "another theme is never replaced";
  EXPECT_TRUE(has(read_file(dir / "out/ANIMALS2.TVK"), "GOS"));
  EXPECT_TRUE(has(read_file(dir / "out/ANIMALS3.TVK"), "CAVALL"));
  // Again: each is the theme it made before, kept without --force.
  r = theme_tool::run(dir.path, "import -o out a.txt b.txt");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(has(r.out, "out/ANIMALS2.TVK already exists")) << r.out;
  EXPECT_TRUE(has(r.out, "out/ANIMALS3.TVK already exists")) << r.out;
  EXPECT_FALSE(fs::exists(dir / "out/ANIMALS4.TVK"));
}

// Without -o an import goes into the player's folder of its language: the KVTML file's, --lang's,
// the locale's for a word list; a vocabulary of another language, or no home, is an error.
TEST(TeachersFiles, ImportsLandInTheirLanguage) {
  testing_support::TempDir dir;
  const fs::path fix = fs::path(QUILM_FIXTURES) / "themetool";
  fs::copy_file(fix / "granja.kvtml", dir / "granja.kvtml");  // Catalan first, then Castilian
  write_file(dir / "colors.txt", "VERMELL\tLa sang.\n");
  write_file(
      dir / "en.kvtml",
      "<kvtml><identifiers><identifier id=\"0\"><locale>en</locale></identifier></identifiers><entries>"
      "<entry><translation id=\"0\"><text>cat</text></translation></entry></entries></kvtml>");
  const std::string casa = (dir / "casa").string();
  const fs::path quilm = dir / "casa/.local/share/quilm";
  const struct {
    std::string args, env;
    fs::path on;
  } casos[] = {
      {"granja.kvtml", "LC_ALL=C", quilm / "ca/LA_GRANJA.TVK"},
      {"--lang es granja.kvtml", "LC_ALL=ca_ES.UTF-8", quilm / "es/LA_GRANJA.TVK"},
      {"colors.txt", "LANG=ca_ES.UTF-8", quilm / "ca/COLORS.TVK"},
      {"colors.txt", "LANG=fr_FR.UTF-8 LANGUAGE=fr:es", quilm / "es/COLORS.TVK"},
      {"colors.txt", "LANG=C", quilm / "es/COLORS.TVK"},  // Castilian, as the game chooses
      {"--lang ca colors.txt", "LANG=es_ES.UTF-8", quilm / "ca/COLORS.TVK"},
      {"colors.txt", "XDG_DATA_HOME=" + (dir / "xdg").string() + " LANG=ca_ES.UTF-8",
       dir / "xdg/quilm/ca/COLORS.TVK"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args + " " + c.env);
    fs::remove_all(dir / "casa");
    fs::remove_all(dir / "xdg");
    const auto r =
        theme_tool::run(dir.path, "import " + c.args,
                        "-u XDG_DATA_HOME -u LC_ALL -u LC_MESSAGES -u LANGUAGE HOME=" + casa + " " + c.env);
    EXPECT_LE(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(fs::is_regular_file(c.on)) << r.out;
    EXPECT_TRUE(has(r.out, c.on.string())) << "says where: " << r.out;
  }
  fs::remove_all(dir / "casa");
  auto r = theme_tool::run(dir.path, "import en.kvtml", "-u XDG_DATA_HOME HOME=" + casa + " LC_ALL=C");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.out, "the vocabulary is in \"en\", which the game does not play")) << r.out;
  EXPECT_FALSE(fs::exists(dir / "casa"));
  r = theme_tool::run(dir.path, "import colors.txt", "-u XDG_DATA_HOME -u HOME LC_ALL=C");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.out, "no folder of yours")) << r.out;
  // -o the folder above the players' folders: written there, with a warning.
  r = theme_tool::run(dir.path, "import -o '" + quilm.string() + "' colors.txt",
                      "-u XDG_DATA_HOME HOME=" + casa + " LC_ALL=C");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(fs::exists(quilm / "COLORS.TVK"));
  EXPECT_TRUE(has(r.out, "is the folder above the players' folders")) << r.out;
}

}  // namespace
