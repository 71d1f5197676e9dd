// A KVTML vocabulary given to check under a theme file's name is told apart by its first
// characters in each encoding the import reads (UTF-8, UTF-16 either way round), and sent to
// import; it is never checked as a theme file.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"
#include "theme_tool.h"

namespace {

// UTF-16 of ASCII text, after its byte-order mark.
std::string utf16(const std::string& s, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : s) out += little ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

TEST(CheckVocabulary, AKvtmlFileUnderAThemesNameInEveryEncoding) {
  const std::string kvtml =
      "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\"><information><title>Animals</title></information>"
      "<entries><entry id=\"0\"><translation id=\"0\"><text>GAT</text></translation></entry></entries>"
      "</kvtml>\n";
  const struct {
    const char* que;
    std::string bytes;
  } casos[] = {
      {"UTF-8", kvtml},
      {"UTF-8 after its mark", "\xEF\xBB\xBF" + kvtml},
      {"UTF-16LE", utf16(kvtml, true)},
      {"UTF-16BE", utf16(kvtml, false)},
      {"UTF-16LE, <kvtml first", utf16(kvtml.substr(kvtml.find("<kvtml")), true)},
  };
  for (const auto& c : casos) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "ANIMALS.TVK", c.bytes);
    const auto r = theme_tool::run(dir.path, "check ANIMALS.TVK");
    EXPECT_EQ(r.status, 2) << c.que << "\n" << r.out;
    EXPECT_NE(r.out.find("ANIMALS.TVK: error: a KVTML vocabulary, not a theme file"), std::string::npos)
        << c.que << "\n"
        << r.out;
  }
}

}  // namespace
