// The checks of a posted game: each value against the rule the game itself plays by.
#include "class/game.h"

#include <nlohmann/json.hpp>

#include "game/regles.h"
#include "platform/dos/cp850.h"

namespace quilm_class {
namespace {

// Turns the JSON of a posted game into a checked Game, and a pupil's name into the fixed width of
// the table. parse_game first takes the fields with their types, then judges the values in an
// order that matters: the theme is found before its answers are searched, and the answer is known
// before the score is measured against it. Names and answers are converted to code page 850 first,
// where a character is one byte. The Game is filled along the way, so after a failure it may hold
// unchecked values.
constexpr std::size_t kIdMax = 64, kTriedMax = 200;

bool id_ok(const std::string& id) {
  if (id.size() < 8 || id.size() > kIdMax) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
      return false;
  return true;
}

// The name entry takes codes 32 to 122, "ñ" and "Ñ", at most 24 of them.
bool name_ok(const std::string& utf8) {
  if (!cp850::valid_utf8(utf8)) return false;
  const std::string cp = cp850::from_utf8(utf8);
  // The length is counted after conversion, so "ñ" is one character though it takes two bytes in
  // UTF-8. A name that does not come back unchanged holds something code page 850 cannot carry,
  // and is refused.
  if (cp.size() > 24 || cp850::to_utf8(cp) != utf8) return false;
  // Unsigned, since codes 164 and 165 would be negative in a signed char and match nothing.
  for (unsigned char c : cp)
    if (!((c >= 32 && c <= 122) || c == 164 || c == 165)) return false;
  return true;
}

template <typename T>
bool field(const nlohmann::json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) return false;
  } else if constexpr (std::is_same_v<T, int>) {
    // A number written as 3.0 is a float to the parser and is refused.
    if (!it->is_number_integer()) return false;
    const auto v = it->get<long long>();
    if (v < -1000000000LL || v > 1000000000LL) return false;
  } else {
    if (!it->is_string()) return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace

std::string table_name(const std::string& utf8_name) {
  // Cut first, then filled: "Anna" becomes four letters and 20 spaces.
  std::string cp = cp850::from_utf8(utf8_name).substr(0, 24);
  cp.resize(24, ' ');
  return cp;
}

bool parse_game(const std::string& json, const std::vector<ThemeAnswers>& themes, Game& g,
                std::string& error) {
  // With false as the last argument bad JSON gives a discarded value instead of an exception.
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", false;
  if (!field(j, "id", g.id) || !field(j, "name", g.name) || !field(j, "lang", g.lang) ||
      !field(j, "theme", g.theme) || !field(j, "answer", g.answer) || !field(j, "won", g.won) ||
      !field(j, "score", g.score) || !field(j, "seconds", g.seconds) || !field(j, "clue", g.clue) ||
      !field(j, "tried", g.tried))
    return error = "a field is missing or of the wrong type", false;
  if (!id_ok(g.id)) return error = "the game's id is not 8 to 64 letters, digits or hyphens", false;
  if (!name_ok(g.name)) return error = "the name is not at most 24 characters the name entry takes", false;
  if (g.lang != "ca" && g.lang != "es") return error = "the language is neither ca nor es", false;
  const ThemeAnswers* theme = nullptr;
  for (const ThemeAnswers& t : themes)
    if (t.lang == g.lang && t.file == g.theme) theme = &t;
  if (theme == nullptr) return error = "no such theme in this class", false;
  if (!cp850::valid_utf8(g.answer)) return error = "the answer is not UTF-8", false;
  const std::string answer = cp850::from_utf8(g.answer);
  bool known = false;
  for (const std::string& a : theme->answers) known = known || a == answer;
  if (!known) return error = "the answer is not one of the theme's", false;
  // A lost game allows 0 points only; for a won one the limit depends on the answer.
  const int most = g.won ? puntuacio_maxima(answer) : 0;
  if (g.score < 0 || g.score > most) return error = "the score is more than this answer allows", false;
  if (g.seconds < 0 || g.seconds > 24 * 3600) return error = "the seconds are out of range", false;
  if (g.tried.size() > kTriedMax || !cp850::valid_utf8(g.tried))
    return error = "the letters tried are too many", false;
  // Checked after conversion, as es_lletra takes one code at a time. An empty list passes: a game
  // may end without a letter tried.
  for (char c : cp850::from_utf8(g.tried))
    if (!es_lletra(c)) return error = "a letter tried has no key", false;
  return true;
}

}  // namespace quilm_class
