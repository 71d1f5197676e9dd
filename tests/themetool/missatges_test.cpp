// quilm-theme speaks one language at a time, causes from the system and Expat included, never
// contradicts itself, names the nearest command of a typo, and its --help lists every option.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/support.h"
#include "theme_tool.h"

namespace {

namespace fs = std::filesystem;
using testing_support::write_file;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

const char* const kLocales[] = {"LC_ALL=C", "LC_ALL=ca_ES.UTF-8", "LC_ALL=es_ES.UTF-8"};

TEST(Messages, HelpListsEveryOptionInEachLanguage) {
  testing_support::TempDir dir;
  for (const char* env : kLocales) {
    SCOPED_TRACE(env);
    const auto r = theme_tool::run(dir.path, "--help", env);
    EXPECT_EQ(r.status, 0);
    for (const char* o : {" -o ", " --force ", " --lang ", " --cp850 ", " --json ", " -h, --help ",
                          " --version ", " -- ", "check ", "import "})
      EXPECT_TRUE(has(r.out, o)) << o << "\n" << r.out;
  }
  // Each one is taken.
  write_file(dir / "l.txt", "GAT\tMiola.\n");
  for (const char* args : {"import -o o --force --lang ca --cp850 --json -- l.txt", "-h", "--version"}) {
    const auto r = theme_tool::run(dir.path, args);
    EXPECT_LE(r.status, 1) << args << r.err;
    EXPECT_TRUE(r.err.empty()) << args << r.err;
  }
}

// Every cause that comes from elsewhere (the system's errors, the file services' words, Expat's)
// in the user's language: in Catalan or Castilian, no English text of the system's.
TEST(Messages, OneLanguageCausesIncluded) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "F.TVK").c_str(), 0644), 0);
  write_file(dir / "x.kvtml", "<kvtml><a></kvtml>");
  write_file(dir / "l.txt", "GAT\tMiola.\n");
  const struct {
    const char* ca;
    const char* es;
  } esperat[] = {{"no és un fitxer ordinari", "no es un fichero ordinario"},
                 {"no existeix", "no existe"},
                 {"les etiquetes no es corresponen", "las etiquetas no se corresponden"}};
  for (const char* env :
       {"LC_ALL=ca_ES.UTF-8", "LC_ALL=es_ES.UTF-8", "-u LC_ALL LANG=C LANGUAGE=ca LC_MESSAGES=ca_ES.UTF-8"}) {
    SCOPED_TRACE(env);
    const bool ca = has(env, "ca");
    const auto c = theme_tool::run(dir.path, "check F.TVK NO.TVK", env);
    const auto i = theme_tool::run(dir.path, "import -o o x.kvtml", env);
    const auto w = theme_tool::run(dir.path, "import -o /proc l.txt", env);
    const std::string tot = c.out + c.err + i.out + i.err + w.out + w.err;
    for (const auto& e : esperat) EXPECT_TRUE(has(tot, ca ? e.ca : e.es)) << tot;
    for (int e = 1; e < 134; ++e) EXPECT_FALSE(has(tot, std::strerror(e))) << std::strerror(e) << "\n" << tot;
    for (const char* en : {"not an ordinary file", "mismatched tag", "cannot", "file"})
      EXPECT_FALSE(has(tot, std::string(" ") + en)) << en << "\n" << tot;
  }
}

// What is said of a file agrees with itself: a readable word list is "not a theme file", never
// "cannot be read"; an empty theme is an error that says what is missing.
TEST(Messages, NoneContradictsAnother) {
  testing_support::TempDir dir;
  write_file(dir / "l.txt", "GAT\tMiola.\n");
  write_file(dir / "BUIT.TVK", "Animals\r\n");
  const struct {
    const char* env;
    const char* no_llegible;
    const char* no_tema;
    const char* falta;
  } casos[] = {
      {"LC_ALL=C", "cannot be read", "not a theme file", "no answer after the description"},
      {"LC_ALL=ca_ES.UTF-8", "no es pot llegir", "no és un fitxer de tema",
       "cap resposta després de la descripció"},
      {"LC_ALL=es_ES.UTF-8", "no se puede leer", "no es un fichero de tema",
       "ninguna respuesta tras la descripción"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.env);
    auto r = theme_tool::run(dir.path, "check l.txt", c.env);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.out, c.no_tema)) << r.out;
    EXPECT_FALSE(has(r.out, c.no_llegible)) << r.out;
    r = theme_tool::run(dir.path, "check BUIT.TVK", c.env);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.out, c.falta)) << r.out;
    EXPECT_FALSE(has(r.out, c.no_llegible)) << r.out;
  }
}

TEST(Messages, ATypoNamesTheNearestCommandOrOption) {
  testing_support::TempDir dir;
  const struct {
    const char* args;
    const char* env;
    const char* diu;
  } casos[] = {
      {"chek a.TVK", "LC_ALL=C", "unknown command \"chek\": did you mean check?"},
      {"imprt a.txt", "LC_ALL=C", "did you mean import?"},
      {"Check a.TVK", "LC_ALL=ca_ES.UTF-8", "ordre desconeguda \"Check\": voleu dir check?"},
      {"check --jsn a.TVK", "LC_ALL=es_ES.UTF-8", "opción desconocida --jsn: ¿quería decir --json?"},
      {"import --forse a.txt", "LC_ALL=C", "did you mean --force?"},
      {"verify a.TVK", "LC_ALL=C", "unknown command \"verify\": say check or import"},
      {"", "LC_ALL=C", "say check or import"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args);
    const auto r = theme_tool::run(dir.path, c.args, c.env);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, c.diu)) << r.err;
  }
}

}  // namespace
