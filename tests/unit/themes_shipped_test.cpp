// The theme files shipped in themes/ca and themes/es: their bytes, lines, answers and clues, as
// the game reads them, and each in its folder's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/torvik.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

const char* const kLanguages[] = {"ca", "es"};

fs::path themes_dir(const std::string& language) { return fs::path(QUILM_SOURCE_DIR) / "themes" / language; }

// One language's themes in name order, or both languages' (the folders' order, then the names').
std::vector<fs::path> shipped_themes(const std::string& language) {
  std::vector<fs::path> v;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(themes_dir(language), ec))
    if (e.is_regular_file()) v.push_back(e.path());
  std::sort(v.begin(), v.end());
  return v;
}
std::vector<fs::path> shipped_themes() {
  std::vector<fs::path> v;
  for (const char* l : kLanguages) {
    const auto one = shipped_themes(l);
    v.insert(v.end(), one.begin(), one.end());
  }
  return v;
}

std::string bytes_of(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The code page 850 bytes above 127 that Catalan and Castilian text needs.
bool allowed_high_byte(unsigned char c) {
  static const std::set<unsigned char> ok = {
      0xB7, 0xB5, 0xD4, 0x90, 0xD6, 0xD8, 0xE3, 0xE0, 0xE9, 0x9A, 0x80, 0xA5, 0xFA,  // capitals, middle dot
      0x85, 0xA0, 0x8A, 0x82, 0xA1, 0x8B, 0x95, 0xA2, 0xA3, 0x81, 0x87, 0xA4,        // small letters
      0xA8, 0xAD, 0xA6, 0xA7};                                                       // ¿ ¡ ª º
  return ok.count(c) != 0;
}

bool keyboard_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || c == 0x80 || c == 0xA5; }

// Lower case, accented capitals of code page 850 included, so that a clue is searched whatever its case.
std::string folded(const std::string& s) {
  static const unsigned char upper[] = {0xB7, 0xB5, 0xD4, 0x90, 0xD6, 0xD8,
                                        0xE3, 0xE0, 0xE9, 0x9A, 0x80, 0xA5};
  static const unsigned char lower[] = {0x85, 0xA0, 0x8A, 0x82, 0xA1, 0x8B,
                                        0x95, 0xA2, 0xA3, 0x81, 0x87, 0xA4};
  std::string out = s;
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') ch = static_cast<char>(c - 'A' + 'a');
    for (std::size_t i = 0; i < sizeof upper; ++i)
      if (c == upper[i]) ch = static_cast<char>(lower[i]);
  }
  return out;
}

std::vector<std::string> words_of(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// Splits a file made only of CR LF lines; a fault in the line ends is reported and gives no lines.
std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto lf = bytes.find('\n', start);
    if (lf == std::string::npos || lf == start || bytes[lf - 1] != '\r') {
      ADD_FAILURE() << "line " << lines.size() + 1 << " does not end in CR LF";
      return {};
    }
    lines.push_back(bytes.substr(start, lf - 1 - start));
    if (lines.back().find('\r') != std::string::npos) ADD_FAILURE() << "stray CR in line " << lines.size();
    start = lf + 1;
  }
  return lines;
}

std::string test_name(const ::testing::TestParamInfo<fs::path>& info) {
  std::string n = info.param.stem().string();
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class ThemesShippedFile : public ::testing::TestWithParam<fs::path> {};

TEST_P(ThemesShippedFile, FollowsTheThemeFormat) {
  const fs::path& p = GetParam();
  const std::string name = p.filename().string();
  EXPECT_EQ(p.extension().string(), ".TVK");
  const std::string stem = p.stem().string();
  EXPECT_TRUE(!stem.empty() && stem.size() <= 8 &&
              std::all_of(stem.begin(), stem.end(),
                          [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
      << "not a DOS 8.3 name in capitals: " << name;

  const std::string bytes = bytes_of(p);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    ASSERT_NE(c, 26) << "Ctrl-Z at byte " << i;
    if (c > 127) {
      ASSERT_TRUE(allowed_high_byte(c)) << "byte 0x" << std::hex << int(c) << std::dec << " at " << i
                                        << " is no code page 850 letter (UTF-8 left unconverted?)";
    }
    if (c < 32) {
      ASSERT_TRUE(c == '\r' || c == '\n') << "control byte " << int(c) << " at " << i;
    }
  }

  const std::vector<std::string> lines = crlf_lines(bytes);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.size() % 2, 1u) << "a description line and whole pairs";
  EXPECT_GE(lines.size(), 61u) << "at least 30 answers";

  const std::string& description = lines[0];
  EXPECT_LE(description.size(), 80u);
  EXPECT_FALSE(words_of(description).empty()) << "blank description";

  std::set<std::string> seen;
  for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
    const std::string& answer = lines[i];
    const std::string& clue = lines[i + 1];
    SCOPED_TRACE(name + " line " + std::to_string(i + 1) + ": " + answer);
    EXPECT_TRUE(std::none_of(answer.begin(), answer.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_LE(answer.size(), 80u);
    EXPECT_FALSE(answer.empty());
    EXPECT_TRUE(answer.find("  ") == std::string::npos && answer.front() != ' ' && answer.back() != ' ');
    const auto words = words_of(answer);
    for (const auto& w : words) EXPECT_LE(w.size(), 19u) << "word too long for a board line: " << w;
    EXPECT_TRUE(std::any_of(answer.begin(), answer.end(),
                            [](char c) { return keyboard_letter(static_cast<unsigned char>(c)); }));
    EXPECT_TRUE(seen.insert(answer).second) << "answer given twice";

    EXPECT_FALSE(words_of(clue).empty()) << "no clue";
    EXPECT_LE(clue.size(), 150u);
    EXPECT_TRUE(clue.back() != ' ');
    EXPECT_EQ(folded(clue).find(folded(answer)), std::string::npos)
        << "the clue gives the answer away: " << clue;
    if (clue.size() >= 75) {
      // The clue display cuts a long clue at a space, comma or hyphen at index 75 or below.
      const auto cut = clue.find_last_of(" ,-", 75);
      EXPECT_NE(cut, std::string::npos) << "a long clue with nowhere to cut it";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesShipped, ThemesShippedFile, ::testing::ValuesIn(shipped_themes()), test_name);

// Words that one of the two languages writes often and the other never: the description and
// the clues of a theme are counted by them.
int language_words(const std::string& bytes, const std::set<std::string>& words) {
  int n = 0;
  for (std::string w : words_of(folded(bytes))) {
    while (!w.empty() && std::ispunct(static_cast<unsigned char>(w.back()))) w.pop_back();
    n += static_cast<int>(words.count(w));
  }
  return n;
}

TEST(ThemesShipped, EachFolderHoldsThemesOfItsLanguage) {
  const std::set<std::string> catalan = {"amb", "els", "\x82s", "i", "per", "dels", "s\xA2n"};
  const std::set<std::string> castilian = {"y", "con", "los", "las", "por", "muy", "son"};
  for (const char* language : kLanguages) {
    for (const auto& p : shipped_themes(language)) {
      SCOPED_TRACE(p.string());
      const std::string bytes = bytes_of(p);
      const int ca = language_words(bytes, catalan), es = language_words(bytes, castilian);
      if (std::string(language) == "ca")
        EXPECT_GT(ca, 4 * es + 10) << ca << " Catalan words, " << es << " Castilian";
      else
        EXPECT_GT(es, 4 * ca + 10) << es << " Castilian words, " << ca << " Catalan";
    }
  }
}

// A theme name is in one language's folder only: the launcher keeps one record of shipped names.
TEST(ThemesShipped, NoNameInBothLanguages) {
  std::set<std::string> names;
  for (const auto& p : shipped_themes()) EXPECT_TRUE(names.insert(p.filename().string()).second) << p;
}

class ThemesShippedLanguage : public ::testing::TestWithParam<const char*> {};

// Each language's folder, as the launcher copies it: the game lists every file and counts every pair.
TEST_P(ThemesShippedLanguage, EnoughThemesAndTheGameCountsEveryPair) {
  const auto themes = shipped_themes(GetParam());
  ASSERT_GE(themes.size(), 4u);

  // The game's own listing and counting, on a copy of the directory.
  testing_support::fresh_machine();
  testing_support::TempDir dir;
  for (const auto& p : themes) fs::copy_file(p, dir / p.filename().string());
  const fs::path before = fs::current_path();
  fs::current_path(dir.path);
  saber_activitat();
  quants();
  fs::current_path(before);

  ASSERT_EQ(max_activitat, static_cast<int>(themes.size()));
  for (int i = 0; i < max_activitat; ++i) {
    const std::string stem = miss_activ[i];
    SCOPED_TRACE(stem);
    EXPECT_EQ(stem, themes[i].stem().string());
    const auto lines = crlf_lines(bytes_of(themes[i]));
    EXPECT_EQ(quants_seleccio[i], static_cast<int>(lines.size() / 2));
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesShipped, ThemesShippedLanguage, ::testing::ValuesIn(kLanguages));

}  // namespace
