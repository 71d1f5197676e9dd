// What the server answers, as plain functions over the storage and the data folder, so that tests
// call them without a socket: the pupils' API, the teacher's queries and the CSV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "class/store.h"
#include "class/themes.h"

namespace quilm_class {

struct Reply {
  int status = 200;
  std::string type = "application/json";
  std::string body;
};

// The known path a page asks to learn that a class serves it.
inline constexpr const char* kClassPath = "/quilm-class.json";
Reply class_info();
// The class's themes: [{"lang","file","title","answers"}].
Reply themes_reply(const std::string& dir);
// One theme's bytes.
Reply theme_reply(const std::string& dir, const std::string& lang, const std::string& file);
// The table as LETRAS holds it (270 bytes), for the page's game to read.
Reply table_reply(Store& store);
// A finished game posted by a device: 201 stored, 200 already stored (nothing changed), 400 refused.
Reply post_game(Store& store, const std::vector<ThemeAnswers>& themes, const std::string& body,
                std::int64_t now_us);

// The teacher's figures from the games.
struct PupilResults {
  std::string name;
  int games = 0, won = 0, best = 0, clues = 0;
};
struct WordResults {
  std::string lang, theme, answer;
  int games = 0, lost = 0, clues = 0;
};
std::vector<PupilResults> per_pupil(const std::vector<Game>& games);
// The words most missed first (most games lost, then most games), then by answer.
std::vector<WordResults> per_word(const std::vector<Game>& games);
// Every game as CSV (RFC 4180, UTF-8): a field a spreadsheet would take for a formula is quoted
// with a leading apostrophe.
std::string results_csv(const std::vector<Game>& games);

// Text for HTML: & < > " ' as references.
std::string html_escape(const std::string& s);

}  // namespace quilm_class
