// A finished game as a pupil's device sends it, and its checks against the game's own rules: the
// name as the name entry takes it, a known theme and one of its answers, a score the answer allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quilm_class {

struct Game {
  std::string id;      // the device's own id for the game: a game is stored once
  std::string name;    // UTF-8, at most 24 characters of code page 850
  std::string lang;    // "ca" or "es"
  std::string theme;   // the theme's file name in the class's folder of that language
  std::string answer;  // UTF-8, as the game shows it
  bool won = false;
  int score = 0;
  int seconds = 0;
  bool clue = false;
  std::string tried;          // the letters clicked, in order, UTF-8
  std::int64_t received = 0;  // microseconds since 1970, set by the server
};

// What the server knows of a theme: its file name and its answers as the game shows them.
struct ThemeAnswers {
  std::string lang, file;
  std::vector<std::string> answers;  // code page 850, in capitals
};

// A game read from the JSON a device posts, checked; on failure `error` says why (in English,
// for the device's console and the test), and nothing is to be stored.
bool parse_game(const std::string& json, const std::vector<ThemeAnswers>& themes, Game& g,
                std::string& error);

// The name as the table holds it: code page 850, filled with spaces to 24 characters.
std::string table_name(const std::string& utf8_name);

}  // namespace quilm_class
