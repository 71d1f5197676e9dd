// The spine's own rules: the language switch and the final score.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/torvik.h"
#include "halloffame/llibre.h"
#include "support/support.h"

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

// The settings file: each comfort by name, its name and yes/no (true/false, on/off) in any case,
// comments after "#"; every other line is a warning naming it, and is ignored. The options turn
// comforts on in addition, wherever they stand.
TEST(SpineComforts, SettingsFileAndOptions) {
  struct Case {
    std::string conf;
    std::vector<std::string> args;
    bool teclat, provades, silenci;
    std::string warnings;  // what stderr says, one "LINE:" a warning
    bool parla = false;
    bool accents = false;  // and the name entry's rule with it
  };
  const Case cases[] = {
      {"", {}, false, false, false, ""},
      {"keyboard = yes\nshow-tried = yes\nmute = yes\n", {}, true, true, true, ""},
      {"keyboard=YES\r\nshow-tried =no\r\n", {}, true, false, false, ""},
      {"mute = yes   # no sound\n\n   \n", {}, false, false, true, ""},
      {"Keyboard = true\nSHOW-TRIED = On\nmute = TRUE\n", {}, true, true, true, ""},
      {"keyboard = yes\nkeyboard = off\nmute = on\nmute = False\n", {}, false, false, false, ""},
      {"# mute = yes\nmute = maybe\nmute yes\nsound = no\n[comforts]\nmute =\n",
       {},
       false,
       false,
       false,
       ":2: :3: :4: :5: :6: "},
      {"keyboard = no\n", {"CAT", "--keyboard"}, true, false, false, ""},
      {"", {"--show-tried", "CAT", "--mute"}, false, true, true, ""},
      // Spoken play brings keyboard play with it, from the file or the command line.
      {"speak = yes\nkeyboard = no\n", {}, true, false, false, "", true},
      {"SPEAK = On\n", {"CAT"}, true, false, false, "", true},
      {"speak = no\n", {"--speak"}, true, false, false, "", true},
      {"speak = no\nkeyboard = yes\n", {}, true, false, false, "", false},
      {"accents = yes\n", {}, false, false, false, "", false, true},
      {"Accents = ON\naccents = no\n", {}, false, false, false, "", false, false},
      {"accents = no\n", {"CAT", "--accents"}, false, false, false, "", false, true},
  };
  const testing_support::TempDir dir;
  const std::string fitxer = (dir / "quilm_test.conf").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf);
    {
      std::ofstream f(fitxer, std::ios::binary);
      f << c.conf;
    }
    comoditats = Comoditats{};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(llegir_configuracio(fitxer.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    std::string llocs;
    for (std::size_t at = err.find(".conf:"); at != std::string::npos; at = err.find(".conf:", at + 1))
      llocs += err.substr(at + 5, err.find(':', at + 6) - at - 4) + " ";
    EXPECT_EQ(llocs, c.warnings) << err;
    std::vector<std::string> store = {"quilm"};
    store.insert(store.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    triar_opcions(static_cast<int>(store.size()), argv.data());
    EXPECT_EQ(comoditats.teclat, c.teclat);
    EXPECT_EQ(comoditats.provades, c.provades);
    EXPECT_EQ(comoditats.silenci, c.silenci);
    EXPECT_EQ(comoditats.parla, c.parla);
    EXPECT_EQ(comoditats.accents, c.accents);
    EXPECT_EQ(noms_amb_accents, c.accents);
  }
  std::remove(fitxer.c_str());
  comoditats = Comoditats{};
  noms_amb_accents = false;
  EXPECT_FALSE(llegir_configuracio((dir / "no such folder/quilm.conf").c_str()));
  EXPECT_FALSE(comoditats.teclat || comoditats.provades || comoditats.silenci);
  // A FIFO in its place is not read: the game would wait at start for a writer that never comes.
  const std::string fifo = (dir / "fifo_quilm.conf").string();
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(llegir_configuracio(fifo.c_str()));
  std::remove(fifo.c_str());
  // A line quoted in a warning reaches the terminal without its control characters.
  {
    std::ofstream f(fitxer, std::ios::binary);
    f << "\x1b]0;title\x07x\x1b[31m = yes\n";
  }
  testing::internal::CaptureStderr();
  EXPECT_TRUE(llegir_configuracio(fitxer.c_str()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"?]0;title?x?[31m = yes\""), std::string::npos) << err;
  // A settings file of 8 GiB that holds no line end (sparse, as another account of a shared
  // folder may leave one): what is read is bounded, the settings before it hold, and the rest,
  // which would have to be held whole as one line, is not read.
  {
    std::ofstream f(fitxer, std::ios::binary);
    f << "mute = yes\n";
  }
  ASSERT_EQ(truncate(fitxer.c_str(), off_t{8} << 30), 0);
  comoditats = Comoditats{};
  testing::internal::CaptureStderr();
  EXPECT_TRUE(llegir_configuracio(fitxer.c_str()));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(comoditats.silenci);
  comoditats = Comoditats{};
  std::remove(fitxer.c_str());
}

// A mistyped option is named and ends the program with status 2 before anything is shown; -h is
// --help.
TEST(SpineComforts, UnknownOptionsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{"--keybord"}, 2, "", "unknown option \"--keybord\""},
      {{"CAT", "--loud"}, 2, "", "unknown option \"--loud\""},
      {{"-mute"}, 2, "", "unknown option \"-mute\""},
      {{"--Mute"}, 2, "", "unknown option \"--Mute\""},
      {{"-"}, 2, "", "unknown option \"-\""},
      {{"-h"}, 0, "Usage: quilm", ""},
      {{"CAT", "--help"}, 0, "Usage: quilm", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    testing_support::TempDir dir;
    const auto r = testing_support::run_quilm(dir.path, "wait 100\n", c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "LETRAS")) << "nothing is made";
  }
}
