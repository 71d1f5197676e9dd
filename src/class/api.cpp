// The pupils' API and the teacher's figures.
#include "class/api.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/dos/cp850.h"

namespace quilm_class {

// Builds the server's answers as plain values: JSON or raw bytes for the pupils' devices, and
// sums, CSV and escaped text for the teacher. Nothing is kept here between calls; themes come from
// the data folder, the table and stored games from the Store passed in. A posted game goes through
// parse_game, then gets the server's time, then is stored, so a refused one never reaches the
// store. The teacher's figures are worked out afresh from the list of games the caller hands over.
Reply class_info() {
  nlohmann::json j = {{"class", true},
                      {"version", 1},
                      {"themes", "/api/themes"},
                      {"table", "/api/table"},
                      {"games", "/api/games"}};
  return Reply{200, "application/json", j.dump()};
}

Reply themes_reply(const std::string& dir) {
  nlohmann::json list = nlohmann::json::array();
  for (const ThemeFile& t : list_themes(dir))
    list.push_back({{"lang", t.lang}, {"file", t.file}, {"title", t.title}, {"answers", t.answers}});
  // The replace handler writes U+FFFD for bytes that are not UTF-8. The default one would throw,
  // and a single badly encoded title would lose the whole list.
  return Reply{200, "application/json", list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

Reply theme_reply(const std::string& dir, const std::string& lang, const std::string& file) {
  std::string bytes;
  if (!read_theme(dir, lang, file, bytes))
    return Reply{404, "application/json", R"({"error":"no such theme"})"};
  return Reply{200, "application/octet-stream", std::move(bytes)};
}

Reply table_reply(Store& store) {
  return Reply{200, "application/octet-stream", letras_bytes(store.table())};
}

Reply post_game(Store& store, const std::vector<ThemeAnswers>& themes, const std::string& body,
                std::int64_t now_us) {
  Game g;
  std::string error;
  if (!parse_game(body, themes, g, error))
    return Reply{400, "application/json", nlohmann::json({{"error", error}}).dump()};
  g.received = now_us;
  // A repeat is no error: it gets 200 with "stored" false, so a device that missed the first reply
  // can send the game again.
  const bool stored = store.add_game(g);
  return Reply{stored ? 201 : 200, "application/json",
               nlohmann::json({{"stored", stored}, {"id", g.id}}).dump()};
}

std::vector<PupilResults> per_pupil(const std::vector<Game>& games) {
  std::map<std::string, PupilResults> by;
  for (const Game& g : games) {
    // The first game of a name makes a zeroed entry. Names match byte for byte, so "Anna" and
    // "anna" are two pupils.
    PupilResults& p = by[g.name];
    p.name = g.name;
    ++p.games;
    p.won += g.won;
    p.clues += g.clue;
    p.best = std::max(p.best, g.score);
  }
  std::vector<PupilResults> out;
  for (auto& [name, p] : by) out.push_back(p);
  return out;
}

std::vector<WordResults> per_word(const std::vector<Game>& games) {
  std::map<std::tuple<std::string, std::string, std::string>, WordResults> by;
  for (const Game& g : games) {
    WordResults& w = by[{g.lang, g.theme, g.answer}];
    w.lang = g.lang;
    w.theme = g.theme;
    w.answer = g.answer;
    ++w.games;
    w.lost += !g.won;
    w.clues += g.clue;
  }
  std::vector<WordResults> out;
  for (auto& [key, w] : by) out.push_back(w);
  // The map hands the words over ordered by language, theme and answer, and the stable sort keeps
  // that order among ties. Lost 3 of 5 comes before lost 3 of 4, and both before lost 2 of 9.
  std::stable_sort(out.begin(), out.end(), [](const WordResults& a, const WordResults& b) {
    return a.lost != b.lost ? a.lost > b.lost : a.games > b.games;
  });
  return out;
}

namespace {

std::string csv_field(std::string s) {
  // The apostrophe goes in before the quoting, so =1+1 comes out as "'=1+1" with the apostrophe
  // inside the quotes.
  if (!s.empty() && std::string("=+-@\t\r").find(s[0]) != std::string::npos) s.insert(0, "'");
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string iso_time(std::int64_t us) {
  // The division drops the fraction of a second: 1500000 gives 1970-01-01T00:00:01Z.
  const std::time_t t = static_cast<std::time_t>(us / 1000000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

std::string results_csv(const std::vector<Game>& games) {
  std::string out = "id,received,name,language,theme,answer,won,score,seconds,clue,letters\r\n";
  for (const Game& g : games) {
    out += csv_field(g.id) + "," + iso_time(g.received) + "," + csv_field(g.name) + "," + g.lang + "," +
           csv_field(g.theme) + "," + csv_field(g.answer) + "," + (g.won ? "yes" : "no") + "," +
           std::to_string(g.score) + "," + std::to_string(g.seconds) + "," + (g.clue ? "yes" : "no") + "," +
           csv_field(g.tried) + "\r\n";
  }
  return out;
}

// One pass over the source text, so the & of a reference just added is not escaped again.
std::string html_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace quilm_class
