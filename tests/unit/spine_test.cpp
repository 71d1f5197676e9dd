// The spine's own rules: the language switch and the final score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/torvik.h"

TEST(SpineLanguage, OnlyCatInAnyCaseIsCatalan) {
  struct Case {
    std::vector<std::string> args;
    int llengua;
  };
  const Case cases[] = {{{}, 1},      {{"CAS"}, 1}, {{"CATALA"}, 1},     {{"X"}, 1},  {{"CAT"}, 0},
                        {{"cat"}, 0}, {{"Cat"}, 0}, {{"CAT", "CAS"}, 0}, {{"CA"}, 1}, {{""}, 1}};
  for (const auto& c : cases) {
    std::vector<std::string> store = {"quilm"};
    store.insert(store.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    triar_llengua(static_cast<int>(store.size()), argv.data());
    EXPECT_EQ(llengua, c.llengua) << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

TEST(SpineScore, PointsPlusTheFreeDegreesOrNothingForAFullDisc) {
  struct Case {
    int points, angle, angle1, score;
  };
  const Case cases[] = {
      {200, 100, 72, 388},  // won
      {250, 0, 0, 610},     // the best there is
      {120, 300, 60, 0},    // a full disc loses whatever was won
      {120, 290, 108, 0},   // past full
      {0, 2, 0, 358},
  };
  for (const auto& c : cases) {
    puntc = c.points / 100;
    puntd = c.points / 10 % 10;
    puntu = c.points % 10;
    angle = c.angle;
    angle1 = c.angle1;
    puntuacio_final();
    EXPECT_EQ(100 * puntc + 10 * puntd + puntu, c.score) << c.points << " " << c.angle << " " << c.angle1;
    EXPECT_LE(puntd, 9);
    EXPECT_LE(puntu, 9);
  }
}
