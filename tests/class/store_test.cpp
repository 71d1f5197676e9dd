// The class's storage (SQLite here; PostgreSQL in the shell tests), the themes folder, the API's
// plain functions and the teacher's figures, without a socket.
#include "class/store.h"

#include <gtest/gtest.h>

#include <thread>

#include "class/api.h"
#include "class/class_test.h"
#include "class/teacher.h"

using namespace quilm_class;

namespace {

// A title line, then the answers GAT and GOS, each followed by a line of its own that may be
// empty, as it is for GOS.
const std::string kTheme = "ANIMALS\r\nGAT\r\nFa mèu\r\nGOS\r\n\r\n";

// The id and name are pasted in without escaping, so they must hold no quote or backslash. The
// answer is GAT, which limits the score to 600.
std::string post(const std::string& id, const std::string& name, int score, bool won = true) {
  return R"({"id":")" + id + R"(","name":")" + name +
         R"(","lang":"ca","theme":"ANIMALS.TVK","answer":"GAT",)" + R"("won":)" + (won ? "true" : "false") +
         R"(,"score":)" + std::to_string(score) + R"(,"seconds":9,"clue":true,"tried":"GAXT"})";
}

// The reply tells the cases apart: 201 for a game stored now, 200 for an id already stored, 400
// for a refused one. Four of these calls leave only two games, since the repeat and the refusal
// add none.
TEST(ClassStore, EachGameOnceAndTheTablePlacedInTheSameStep) {
  ClassFolder f;
  f.put("themes/ca/ANIMALS.TVK", kTheme);
  auto store = open_sqlite(f.dir + "/class.sqlite");
  const auto themes = theme_answers(f.dir);
  EXPECT_EQ(post_game(*store, themes, post("game-0001", "Anna", 500), 1).status, 201);
  EXPECT_EQ(post_game(*store, themes, post("game-0001", "Anna", 500), 2).status, 200);  // sent again
  EXPECT_EQ(post_game(*store, themes, post("game-0002", "<b>Pere</b>", 0, false), 3).status, 201);
  // 601 is one point over what GAT allows, and the reply's text must name the field at fault.
  const Reply forged = post_game(*store, themes, post("game-0003", "Joan", 601), 4);
  EXPECT_EQ(forged.status, 400);
  EXPECT_NE(forged.body.find("score"), std::string::npos);
  EXPECT_EQ(store->games().size(), 2u);
  EXPECT_EQ(store->table()[0].name.substr(0, 4), "Anna");
  EXPECT_EQ(store->table()[0].score, 500);
  EXPECT_EQ(store->table()[1].score, 0);  // a lost game's 0 does not enter

  // The schema is not applied twice, and what was stored is found again.
  store.reset();
  // The first store is gone by now, so the games found here can only come from the file.
  store = open_sqlite(f.dir + "/class.sqlite");
  EXPECT_EQ(store->games().size(), 2u);
  EXPECT_EQ(letras_bytes(store->table()).substr(0, 27), "Anna                    500");
  EXPECT_EQ(store->delete_pupil("Anna"), 1);
  store->reset_table();
  EXPECT_EQ(store->table()[0].score, 0);
}

// Every post is a different game, so a lost write shows in the count of 200 and a badly
// interleaved placing shows in the table.
TEST(ClassStore, ManyThreadsAtOnceKeepTheTenBest) {
  ClassFolder f;
  f.put("themes/ca/ANIMALS.TVK", kTheme);
  auto store = open_sqlite(f.dir + "/class.sqlite");
  auto second = open_sqlite(f.dir + "/class.sqlite");  // another connection, as another process
  const auto themes = theme_answers(f.dir);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        // Gives each post its own number from 0 to 199: thread 3 at i = 4 gets 79, hence
        // game-1079, pupil P79 and 379 points.
        const int n = t * 25 + i;
        // Odd threads use one connection and even threads the other, so writes compete both within
        // a connection and between the two.
        post_game(t % 2 ? *store : *second, themes,
                  post("game-" + std::to_string(1000 + n), "P" + std::to_string(n), n + 300), n);
      }
    });
  // The threads use this function's locals by reference and must end before the results are read.
  for (auto& t : threads) t.join();
  EXPECT_EQ(store->games().size(), 200u);
  const auto table = store->table();
  // Scores run from 300 to 499, so the ten best are 499 down to 490.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(table[i].score, 499 - i);
}

TEST(ClassThemes, UploadsByTheImportsRules) {
  ClassFolder f;
  // One answer a line, with an optional text after a tab: this list gives two answers, vermell and
  // blau.
  const Upload list = add_theme(f.dir, "ca", "colors.txt", "vermell\tcolor de la sang\nblau\n");
  EXPECT_TRUE(list.ok) << list.report;
  EXPECT_EQ(list.file, "COLORS.TVK");
  const Upload again = add_theme(f.dir, "ca", "colors.txt", "verd\n");
  EXPECT_EQ(again.file, "COLORS2.TVK");  // the chooser would show another theme under the same name
  const auto themes = list_themes(f.dir);
  ASSERT_EQ(themes.size(), 2u);
  // Two answers show that the second upload, which has one, did not replace the first.
  EXPECT_EQ(themes[0].answers, 2);

  // Entities nested in entities: a is 10 characters, b is six of a (60) and c is seven of b (420),
  // so the short title grows when expanded.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE kvtml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]><kvtml "
      "version=\"2.0\"><information><title>&c;</title></information>"
      "</kvtml>";
  const Upload bomb = add_theme(f.dir, "ca", "laughs.kvtml", laughs);
  EXPECT_FALSE(bomb.ok);
  EXPECT_FALSE(bomb.report.empty());
  // One byte over the limit; the next two fail on the file's extension and on an unknown language.
  EXPECT_FALSE(add_theme(f.dir, "ca", "big.txt", std::string(kUploadMax + 1, 'A')).ok);
  EXPECT_FALSE(add_theme(f.dir, "ca", "run.sh", "echo").ok);
  EXPECT_FALSE(add_theme(f.dir, "xx", "colors.txt", "verd\n").ok);
  // Still the two lists from above: a refused upload leaves no theme behind.
  EXPECT_EQ(list_themes(f.dir).size(), 2u);

  std::string bytes;
  // This path leads back to a theme that exists, so the refusal comes from the form of the name
  // and not from a missing file.
  EXPECT_FALSE(read_theme(f.dir, "ca", "../ca/COLORS.TVK", bytes));
  EXPECT_TRUE(read_theme(f.dir, "ca", "COLORS.TVK", bytes));
  EXPECT_FALSE(remove_theme(f.dir, "ca", "../../class.sqlite"));
  EXPECT_TRUE(remove_theme(f.dir, "ca", "COLORS.TVK"));
}

// The game is filled in directly, without parse_game, so the page has to escape by itself whatever
// the name, the theme's title, the token and the notice contain.
TEST(ClassTeacher, NoMarkupFromAPupilOrAFileReachesThePage) {
  ClassFolder f;
  f.put("themes/ca/X.TVK", "<script>alert(1)</script>\r\nGAT\r\n\r\n");
  Game g;
  g.name = "<img src=x onerror=alert(1)>";
  g.answer = "GAT";
  g.theme = "X.TVK";
  g.lang = "ca";
  const std::string page = teacher_page("tok\"en", list_themes(f.dir), blank_table(), {g}, "<i>notice</i>");
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  // The title must still be shown, as text, and not simply dropped.
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // A bare quote in the token would end the value attribute early.
  EXPECT_NE(page.find("value=\"tok&quot;en\""), std::string::npos);
}

TEST(ClassTeacher, FiguresAndCsv) {
  // The third name begins with an equals sign, which a spreadsheet would read as a formula.
  std::vector<Game> games(3);
  games[0] = Game{"a1", "Anna", "ca", "T.TVK", "GAT", true, 400, 10, false, "GAT", 0};
  games[1] = Game{"a2", "Anna", "ca", "T.TVK", "GOS", false, 0, 50, true, "GEIOS", 1000000};
  games[2] = Game{"a3", "=cmd|' /C calc'!A0", "ca", "T.TVK", "GOS", false, 0, 50, true, "G", 2000000};
  const auto pupils = per_pupil(games);
  ASSERT_EQ(pupils.size(), 2u);
  // Anna comes second, after the name that begins with =, a lower character than A.
  EXPECT_EQ(pupils[1].name, "Anna");
  EXPECT_EQ(pupils[1].games, 2);
  EXPECT_EQ(pupils[1].won, 1);
  EXPECT_EQ(pupils[1].best, 400);
  const auto words = per_word(games);
  EXPECT_EQ(words[0].answer, "GOS");  // the most missed first
  // Both lost games have the answer GOS, from two pupils, so the figures add up by word and not by
  // pupil.
  EXPECT_EQ(words[0].lost, 2);
  EXPECT_EQ(words[0].clues, 2);
  const std::string csv = results_csv(games);
  // Names, files and words are quoted, while numbers, the language and yes or no are bare; the
  // time 0 is written as the start of 1970 in UTC.
  EXPECT_NE(csv.find("\"a1\",1970-01-01T00:00:00Z,\"Anna\",ca,\"T.TVK\",\"GAT\",yes,400,10,no,\"GAT\"\r\n"),
            std::string::npos);
  // An apostrophe goes before the equals sign, inside the quotes, so the cell is read as text.
  EXPECT_NE(csv.find("\"'=cmd|' /C calc'!A0\""), std::string::npos);  // no formula for a spreadsheet
}

}  // namespace
