// Replays of whole sessions through the hall of fame: the bytes of LETRAS after each run, a
// second run reading what the first wrote, and the scroll with names in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

using testing_support::Image;
using testing_support::read_file;
using testing_support::Rgb;

struct Row {
  std::string nom;    // 24 characters
  std::string punts;  // 3 characters
  int valor() const { return std::stoi(punts); }
};

std::string pad(const std::string& s) { return s + std::string(24 - s.size(), ' '); }

std::string bytes_of(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows) out += r.nom + r.punts;
  return out;
}

std::string text3(int punts) {
  char b[8];
  std::snprintf(b, sizeof b, "%3d", punts);
  return b;
}

std::vector<Row> blank_rows() { return std::vector<Row>(10, Row{pad(""), "000"}); }

// A new score goes below every row that is at least as high; the tenth row falls off.
std::vector<Row> enter(std::vector<Row> rows, const std::string& nom, int punts) {
  std::size_t i = 0;
  while (i < rows.size() && rows[i].valor() >= punts) ++i;
  rows.insert(rows.begin() + static_cast<long>(i), Row{nom, text3(punts)});
  rows.pop_back();
  return rows;
}

// The score of the row of LETRAS named `nom`; checks it is a score the one-letter theme gives.
int score_of(const std::string& file, const std::string& nom) {
  for (std::size_t p = 0; p + 27 <= file.size(); p += 27)
    if (file.compare(p, 24, nom) == 0) {
      const int s = std::stoi(file.substr(p + 24, 3));
      EXPECT_TRUE(s > 500 && s <= 610) << "score " << s;
      return s;
    }
  ADD_FAILURE() << "no row named '" << nom << "'";
  return -1;
}

// Each replay plays games of the theme X (answer "A"): the title, the right letter, the end
// panel, the name, a shot of the question, then yes or no.
struct Session {
  testing_support::TempDir dir;
  void run(const std::string& replay, const std::vector<std::string>& args = {}) {
    const auto r = testing_support::run_replay(dir.path, replay, args);
    EXPECT_EQ(r.status, 1) << r.err;
  }
  std::string letras() const { return read_file(dir / "LETRAS"); }
};

// Two games in a row, both entering; then a second run, in Catalan, that reads the table the
// first one wrote and adds a third name.
TEST(HallOfFameReplay, NamesEnterAndTheNextRunReadsThem) {
  Session s;
  const std::string nonyo = pad("\xa5o\xa4o ");  // "Ñoño ", ç and é ignored
  const std::string pep = pad("Pep");
  s.run("halloffame_two_games");
  std::string file = s.letras();
  ASSERT_EQ(file.size(), 270u);
  const int s1 = score_of(file, nonyo), s2 = score_of(file, pep);
  const auto after_first = enter(enter(blank_rows(), nonyo, s1), pep, s2);
  EXPECT_EQ(file, bytes_of(after_first));

  s.run("halloffame_next_run", {"CAT"});
  file = s.letras();
  const int s3 = score_of(file, pad("Joan"));
  EXPECT_EQ(file, bytes_of(enter(after_first, pad("Joan"), s3)));

  // The scroll in both languages: the names in the table's red lettering (the colour of the
  // border), rows without a name bare, and the heading and question in the player's language.
  const Image cas = testing_support::read_png(s.dir / "g2.png");
  const Image cat = testing_support::read_png(s.dir / "g3.png");
  for (const Image* im : {&cas, &cat}) {
    const Rgb red = im->at(0, 0);
    EXPECT_GT(testing_support::comptar(*im, red, 120, 90, 260, 134), 100) << "names in rows 0 and 1";
    EXPECT_EQ(testing_support::comptar(*im, red, 120, 190, 400, 284), 0) << "rows 4 to 7 hold no name";
    EXPECT_GT(testing_support::comptar(*im, red, 420, 90, 476, 334), 300) << "the ten scores";
    EXPECT_GT(testing_support::comptar(*im, red, 190, 45, 470, 80), 100) << "the heading";
  }
  const int joan = static_cast<int>(file.find(pad("Joan")) / 27);
  EXPECT_GT(testing_support::comptar(cat, cat.at(0, 0), 120, 90 + 25 * joan, 260, 109 + 25 * joan), 50)
      << "Joan's row";
  int differ = 0;
  for (int y = 45; y < 80; ++y)
    for (int x = 190; x < 470; ++x) differ += !(cas.at(x, y) == cat.at(x, y));
  EXPECT_GT(differ, 100) << "the heading follows the language";
  differ = 0;
  for (int y = 441; y < 463; ++y)
    for (int x = 11; x < 460; ++x) differ += !(cas.at(x, y) == cat.at(x, y));
  EXPECT_GT(differ, 100) << "the question follows the language";
}

// A score that does not beat the tenth asks for no name: the keys typed go nowhere and the
// file is written back byte for byte.
TEST(HallOfFameReplay, AScoreThatDoesNotEnter) {
  Session s;
  std::vector<Row> high;
  for (int i = 0; i < 10; ++i) high.push_back({pad("Top" + std::to_string(i)), text3(999 - 10 * i)});
  testing_support::write_file(s.dir / "LETRAS", bytes_of(high));
  s.run("halloffame_no_entry");
  EXPECT_EQ(s.letras(), bytes_of(high));
}

// A missing LETRAS is made at start-up with ten blank records and written back after a game
// declined at the question: a score of a lost game (0) does not enter a blank table.
TEST(HallOfFameReplay, NewFileAndALostGame) {
  Session s;
  // Ten clicks on B (not in the answer) fill the disc; no name is asked.
  s.run("halloffame_lost_game");
  EXPECT_EQ(s.letras(), bytes_of(blank_rows()));
}

}  // namespace
