// The findings as JSON and as text are the same findings: for a check and an import, each line,
// severity and message of the text stands in the JSON, in the same order, none left out.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"
#include "theme_tool.h"

namespace {

// "LINE SEVERITY MESSAGE" of each finding of FILE's text.
std::vector<std::string> del_text(const std::string& out, const std::string& fitxer) {
  const std::regex fila("^" + fitxer + "(?::([0-9]+))?: (note|warning|error): (.*)$");
  std::vector<std::string> v;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (std::smatch m; std::regex_match(l, m, fila))
      v.push_back((m[1].matched ? m[1].str() : "0") + " " + m[2].str() + " " + m[3].str());
  return v;
}

std::vector<std::string> del_json(const std::string& out) {
  const std::regex fila(
      R"re("line": ([0-9]+), "severity": "([a-z]+)", "code": "[^"]*", "message": "((?:[^"\\]|\\.)*)")re");
  std::vector<std::string> v;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), fila); it != std::sregex_iterator(); ++it) {
    std::string msg;
    const std::string e = (*it)[3];
    for (std::size_t i = 0; i < e.size(); ++i) msg += e[i] == '\\' && i + 1 < e.size() ? e[++i] : e[i];
    v.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + msg);
  }
  return v;
}

TEST(ThemeToolJson, TheSameFindingsAsTheText) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "l.txt", "GAT\nGOS\tBorda\n");
  testing_support::write_file(dir / "A.TVK", "Animals\r\nGAT\r\nMiola\r\ngos\r\n");
  testing_support::write_file(dir / "B.TVK", "Bestioles\r\nGAT\r\nMiola\r\n");
  const struct {
    const char* text;  // the command with text out
    const char* json;  // the same with JSON out
    const char* fitxer;
    std::size_t minim;  // findings at least
  } casos[] = {
      {"check A.TVK", "check --json A.TVK", "A.TVK", 4},
      {"check B.TVK", "check --json B.TVK", "B.TVK", 3},
      {"import -o o1 l.txt", "import --json -o o2 l.txt", "l.txt", 4},
  };
  for (const auto& c : casos) {
    const auto text = theme_tool::run(dir.path, c.text);
    const auto json = theme_tool::run(dir.path, c.json);
    EXPECT_EQ(json.status, text.status) << c.json;
    auto t = del_text(text.out, c.fitxer);
    auto j = del_json(json.out);
    // The import's last note names the folder it wrote to.
    for (auto* v : {&t, &j})
      for (auto& s : *v) s = std::regex_replace(s, std::regex("wrote o[0-9]/"), "wrote o/");
    EXPECT_GE(t.size(), c.minim) << text.out;
    EXPECT_EQ(j, t) << c.json << "\n" << json.out;
  }
}

}  // namespace
