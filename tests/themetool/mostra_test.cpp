// Texts from files and scripts reach the terminal harmless: the one rule (cp850::printable) shows
// control characters and invisible format characters (bidi overrides, zero-width characters) as
// '?', in quilm-theme's messages and in a replay's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dos/cp850.h"
#include "support/support.h"
#include "theme_tool.h"

namespace {

namespace fs = std::filesystem;

// Every character that can reorder, hide or join what a terminal shows, as UTF-8.
const char* const kAmagats[] = {
    "\u202A", "\u202B", "\u202C", "\u202D", "\u202E",  // embeddings and overrides
    "\u2066", "\u2067", "\u2068", "\u2069",            // isolates
    "\u200E", "\u200F", "\u061C",                      // marks
    "\u200B", "\u200C", "\u200D", "\u2060", "\uFEFF",  // zero-width characters, the BOM
    "\u00AD", "\u2028", "\u2029", "\u180E", "\U000E0041"};

// What no message may hold raw: a terminal's escape, a bell, or any of kAmagats.
void net(const std::string& s) {
  EXPECT_EQ(s.find('\x1b'), std::string::npos) << s;
  EXPECT_EQ(s.find('\x07'), std::string::npos) << s;
  for (const char* a : kAmagats) EXPECT_EQ(s.find(a), std::string::npos) << "U+" << a << " in " << s;
}

TEST(PrintableRule, ControlAndFormatCharactersAreMarks) {
  for (const char* a : kAmagats) EXPECT_EQ(cp850::printable(std::string("a") + a + "b"), "a?b") << a;
  const struct {
    std::string in, out;
  } casos[] = {
      {"\x1b]0;t\x07", "?]0;t?"},
      {"\xC2\x9B", "?"},                               // C1: CSI
      {"\xFF", "?"},                                   // malformed
      {"línia\n", "línia?"},                           // a line end, unless kept
      {"Çà·€ “cometes” — ok", "Çà·€ “cometes” — ok"},  // what shows as itself stays
      {"\u0301\u00A0", "\u0301\u00A0"},                // a combining accent and a no-break space are seen
  };
  for (const auto& c : casos) EXPECT_EQ(cp850::printable(c.in), c.out) << c.in;
  EXPECT_EQ(cp850::printable("a\nb", true), "a\nb");
  // JSON escapes them too, as \u sequences a terminal shows as text.
  EXPECT_EQ(tema::json("a\u202Eb\U000E0041"), "\"a\\u202eb\\udb40\\udc41\"");
}

// quilm-theme quotes names and texts of files: a name with an override that would show
// "ANIMALS.TVK" backwards, and a theme whose lines hold every hidden character.
TEST(PrintableRule, QuilmThemeShowsThemAsMarks) {
  testing_support::TempDir dir;
  std::string linia = "GAT";
  for (const char* a : kAmagats) linia += a;
  const std::string nom = "\u202EKVT.ANIMALS\x1b[31m.TVK";
  testing_support::write_file(dir / nom, "Animals " + linia + "\nGAT" + linia + "\x1b]0;x\x07\npista\n");
  testing_support::write_file(dir / "llista.txt",
                              "# Llista " + linia + "\n" + linia + "\tpista" + linia + "\n");
  for (const char* env : {"LC_ALL=C", "LC_ALL=ca_ES.UTF-8"}) {
    SCOPED_TRACE(env);
    for (const std::string& args : std::vector<std::string>{
             "check '" + nom + "'", "check --json '" + nom + "'", "import -o sortida llista.txt",
             "import --json -o json llista.txt", "check '" + nom + "' '\u202Eno\u2066'", "'\u202Echek'"}) {
      SCOPED_TRACE(args);
      const auto r = theme_tool::run(dir.path, args, env);
      EXPECT_FALSE(r.out.empty() && r.err.empty());
      net(r.out);
      net(r.err);
    }
  }
}

// A replay's script errors quote the script's words, and its file errors the names it was given.
TEST(PrintableRule, ReplayMessagesShowThemAsMarks) {
  testing_support::TempDir dir;
  const struct {
    std::string script;
    std::map<std::string, std::string> env;
  } casos[] = {
      {"wait 1\u202E0\n", {}},
      {"move 1 \u2066\x1b[2J\n", {}},
      {"jump\u200B 1 2\n", {}},
      {"wait 10\nshot no\u202Ewhere/\x1b]0;x\x07.png\n", {}},
      {"wait 10\n", {{"QUILM_SPEAKER_LOG", (dir / "no\u202E/log\x1b[31m").string()}}},
      {"wait 10\n", {{"QUILM_EPOCH", "1\u202E2"}}},
      {"wait 10\n", {{"QUILM_LAST_FRAME", (dir / "no\u2067/f\x1b[0m.png").string()}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.script);
    const auto r = testing_support::run_quilm(dir.path, c.script, {}, c.env);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find('?'), std::string::npos) << r.err;
    net(r.err);
  }
}

}  // namespace
