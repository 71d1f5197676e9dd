// The class's table and a posted game's checks, by the game's own rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "class/game.h"
#include "class/table.h"
#include "platform/dos/partida.h"

using namespace quilm_class;

namespace {

// Names in the table are 24 bytes wide, filled with spaces, so an expected name must be widened
// the same way to compare equal; resize would also cut a longer one.
std::string pad(std::string s) {
  s.resize(24, ' ');
  return s;
}

// Rows stay in falling order of score, and a new row goes below those equal to it. The false
// returns cover both ways of not entering: a 0 against blank rows, and a tie with the last row of
// a full table.
TEST(ClassTable, PlacesByTheFilesRule) {
  std::vector<Row> t = blank_table();
  EXPECT_FALSE(place(t, pad("ZERO"), 0));  // a blank table's 0 is not beaten by 0
  ASSERT_TRUE(place(t, pad("ANNA"), 300));
  ASSERT_TRUE(place(t, pad("PERE"), 300));  // an equal score goes below the earlier one
  ASSERT_TRUE(place(t, pad("JOAN"), 610));
  EXPECT_EQ(t[0].name, pad("JOAN"));
  EXPECT_EQ(t[1].name, pad("ANNA"));
  EXPECT_EQ(t[2].name, pad("PERE"));
  // Seven more rows after JOAN, ANNA and PERE fill the ten places.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(place(t, pad("X"), 100));
  EXPECT_FALSE(place(t, pad("LAST"), 100));  // equal to the tenth: does not enter
  // 101 beats the seven rows of 100, so it lands at index 3 and pushes the last X out; index 9
  // still holds an X.
  ASSERT_TRUE(place(t, pad("NEW"), 101));
  EXPECT_EQ(t[3].name, pad("NEW"));
  EXPECT_EQ(t[9].name, pad("X"));
  // Ten rows of 27 bytes make 270: the 24 of the name and the score right-aligned in three, so 0
  // is written as two spaces and a 0.
  const std::string bytes = letras_bytes(t);
  ASSERT_EQ(bytes.size(), 270u);
  EXPECT_EQ(bytes.substr(0, 27), pad("JOAN") + "610");
  EXPECT_EQ(letras_bytes(blank_table()).substr(0, 27), std::string(24, ' ') + "  0");
}

std::vector<ThemeAnswers> themes() { return {{"ca", "ANIMALS.TVK", {"GAT", "CAVALL DE MAR"}}}; }

// The change is appended after the base fields, so a field it names appears twice and the parser
// keeps the later value. It must be empty or begin with a comma.
std::string game(const std::string& change) {
  std::string j =
      R"({"id":"0123456789abcdef","name":"Anna","lang":"ca","theme":"ANIMALS.TVK","answer":"GAT",)"
      R"("won":true,"score":300,"seconds":12,"clue":false,"tried":"GAT")";
  return j + change + "}";
}

TEST(ClassGame, ChecksEachValueByTheGamesRules) {
  // GAT: three distinct letters, 5 x (50 / 3) x 3 = 240 points, and the disc's 360.
  struct Case {
    const char* what;
    std::string json;
    bool ok;
  };
  // With GAT's limit at 240 + 360 = 600, the scores 600 and 601 test both sides of it; the names
  // of 24 and 25 characters do the same for the width.
  const Case cases[] = {
      {"a plain game", game(""), true},
      {"the most GAT allows", game(R"(,"score":600)"), true},
      {"a forged score", game(R"(,"score":601)"), false},
      {"a lost game with points", game(R"(,"won":false,"score":5)"), false},
      {"a lost game", game(R"(,"won":false,"score":0)"), true},
      {"a negative score", game(R"(,"score":-1)"), false},
      {"24 characters", game(R"(,"name":"ABCDEFGHIJKLMNOPQRSTUVWX")"), true},
      {"25 characters", game(R"(,"name":"ABCDEFGHIJKLMNOPQRSTUVWXY")"), false},
      {"an ñ", game(R"(,"name":"Íñigo")"), false},  // Í is not taken by the name entry
      {"ñ and Ñ", game(R"(,"name":"Ñandú ñu")"), false},
      {"ñ alone", game(R"(,"name":"Peña")"), true},
      {"no code page 850", game(R"(,"name":"日本")"), false},
      {"a control character", game(R"(,"name":"A\u0007")"), false},
      {"an unknown theme", game(R"(,"theme":"../../etc/passwd")"), false},
      {"the other language", game(R"(,"lang":"es")"), false},
      {"an answer not in the theme", game(R"(,"answer":"GOS")"), false},
      {"a longer answer", game(R"(,"answer":"CAVALL DE MAR")"), true},
      {"a short id", game(R"(,"id":"abc")"), false},
      {"an id with a quote", game(R"(,"id":"0123456789'abc")"), false},
      {"a letter without a key", game(R"(,"tried":"G1")"), false},
      {"a score as text", game(R"(,"score":"300")"), false},
      {"not JSON", "{\"id\":", false},
      {"an array", "[1,2]", false},
  };
  for (const Case& c : cases) {
    Game g;
    std::string error;
    EXPECT_EQ(parse_game(c.json, themes(), g, error), c.ok) << c.what << ": " << error;
    // A refusal must also give its reason in error.
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.what;
    }
  }
}

TEST(ClassGame, NameAsTheTableHoldsIt) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the a of
  // Peña is one.
  EXPECT_EQ(table_name("Peña"), pad("Pe\xA4"
                                    "a"));
  EXPECT_EQ(table_name(""), std::string(24, ' '));
}

}  // namespace

// The game's report of a finished game (platform/dos/partida.h) is what the server's checks take.
namespace {

// The report is copied here, so that it can be parsed after the receiver's call has returned.
std::string g_reported;
void receive(const char* json) { g_reported = json; }

TEST(ClassGame, TheGamesReportPassesTheChecks) {
  dos_game_receiver = receive;
  PartidaAcabada p{};
  p.nom =
      "Pe\xA4"
      "a";
  p.tema = "ANIMALS.TVK";
  p.resposta = "CAVALL DE MAR";
  p.provades = "AEIC\x80";  // Ç is a key
  p.catala = true;
  p.guanyada = true;
  p.pista = true;
  p.punts = 500;
  p.segons = 42;
  dos_game_finished(p);
  dos_game_receiver = nullptr;
  nlohmann::json j = nlohmann::json::parse(g_reported);
  EXPECT_EQ(j["name"], "Peña");
  EXPECT_EQ(j["tried"], "AEICÇ");
  EXPECT_EQ(j["lang"], "ca");
  // The checks want an id and refuse a short one, so the test sets one of 16 characters before
  // posting the report.
  j["id"] = "0123456789abcdef";
  Game g;
  std::string error;
  EXPECT_TRUE(parse_game(j.dump(), themes(), g, error)) << error;
  EXPECT_EQ(g.seconds, 42);
  EXPECT_TRUE(g.clue);

  // Emptied first, so that the earlier report cannot be taken for a new one.
  g_reported.clear();
  dos_game_finished(p);  // no receiver: nothing is told
  EXPECT_TRUE(g_reported.empty());
}

}  // namespace
