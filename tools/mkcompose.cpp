// Build tool: keeps, of the X Compose table of the UTF-8 locales, the sequences that give one
// character of code page 850, the only characters the game takes. libX11 reads its table every
// time a program opens the keyboard; the whole one (5,700 lines) costs a window ~8 ms of start-up,
// this one ~1 ms, and the dead keys and Compose key still type every letter the game knows.
// Usage: mkcompose <Compose> <out>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "../src/platform/dos/cp850.h"

namespace {

// The result of a sequence line ("<dead_acute> <a> : "á" aacute # ..."), or "" when the line
// is no sequence or its result is more than one character.
std::string result_of(std::string_view line) {
  if (line.empty() || line[0] != '<') return "";
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return "";
  const std::size_t open = line.find('"', colon);
  if (open == std::string_view::npos) return "";
  std::string out;
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '"') return out;
    if (line[i] == '\\') {
      if (++i >= line.size()) return "";
      if (line[i] != '"' && line[i] != '\\') return "";  // octal and other escapes: not ours
    }
    out.push_back(line[i]);
  }
  return "";
}

bool one_cp850_character(const std::string& utf8) {
  if (utf8.empty()) return false;
  std::size_t i = 0;
  const char32_t cp = cp850::decode_utf8(utf8, i);
  return i == utf8.size() && cp >= 0x20 && cp != 0x7F && cp850::from_unicode(cp) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkcompose <Compose> <out>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "mkcompose: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << "# Quilm's Compose table: the sequences of " << argv[1]
      << "\n# that give a character of code page 850.\n";
  int kept = 0;
  for (std::string line; std::getline(in, line);) {
    if (one_cp850_character(result_of(line))) {
      out << line << "\n";
      ++kept;
    }
  }
  out.close();
  if (!out || kept == 0) {
    std::cerr << "mkcompose: nothing written to " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
