// The spine's own rules: the language switch and the final score.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/torvik.h"

TEST(SpineLanguage, OnlyCatInAnyCaseIsCatalan) {
  struct Case {
    std::vector<std::string> args;
    int llengua;
  };
  const Case cases[] = {{{}, 1},
                        {{"CAS"}, 1},
                        {{"CATALA"}, 1},
                        {{"X"}, 1},
                        {{"CAT"}, 0},
                        {{"cat"}, 0},
                        {{"Cat"}, 0},
                        {{"CAT", "CAS"}, 0},
                        {{"CA"}, 1},
                        {{""}, 1},
                        // a word beginning with "--" is never the language
                        {{"--keyboard", "CAT"}, 0},
                        {{"CAT", "--mute"}, 0},
                        {{"--cat"}, 1},
                        {{"--CAT", "CAS", "CAT"}, 1},
                        {{"--", "cat"}, 0}};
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

// The settings file: each comfort by name, yes or no in any case, comments after "#"; every
// other line is ignored. The options turn comforts on in addition, wherever they stand.
TEST(SpineComforts, SettingsFileAndOptions) {
  struct Case {
    std::string conf;
    std::vector<std::string> args;
    bool teclat, provades, silenci;
  };
  const Case cases[] = {
      {"", {}, false, false, false},
      {"keyboard = yes\nshow-tried = yes\nmute = yes\n", {}, true, true, true},
      {"keyboard=YES\r\nshow-tried =no\r\n", {}, true, false, false},
      {"mute = yes   # no sound\n", {}, false, false, true},
      {"# mute = yes\nmute = maybe\nmute yes\nMUTE = yes\nsound = no\n[comforts]\n", {}, false, false, false},
      {"keyboard = yes\nkeyboard = no\n", {}, false, false, false},
      {"keyboard = no\n", {"CAT", "--keyboard"}, true, false, false},
      {"", {"--show-tried", "CAT", "--mute", "--loud"}, false, true, true},
      {"", {"-mute", "mute", "--Mute"}, false, false, false},
  };
  const std::string fitxer = ::testing::TempDir() + "quilm_test.conf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf);
    {
      std::ofstream f(fitxer, std::ios::binary);
      f << c.conf;
    }
    comoditats = Comoditats{};
    EXPECT_TRUE(llegir_configuracio(fitxer.c_str()));
    std::vector<std::string> store = {"quilm"};
    store.insert(store.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    triar_opcions(static_cast<int>(store.size()), argv.data());
    EXPECT_EQ(comoditats.teclat, c.teclat);
    EXPECT_EQ(comoditats.provades, c.provades);
    EXPECT_EQ(comoditats.silenci, c.silenci);
  }
  std::remove(fitxer.c_str());
  comoditats = Comoditats{};
  EXPECT_FALSE(llegir_configuracio((::testing::TempDir() + "no such folder/quilm.conf").c_str()));
  EXPECT_FALSE(comoditats.teclat || comoditats.provades || comoditats.silenci);
}
