// The whole program on scripts: no mouse, a script that ends, a script that makes no sense.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/support.h"

using testing_support::run_replay;
using testing_support::TempDir;

namespace {
void theme(const TempDir& dir) {
  testing_support::write_file(dir / "PROVA.TVK", "Prova\r\nGAT\r\nUn animal\r\n");
}
}  // namespace

// Without a mouse driver: the screen of code 1 in the chosen language, a wait for a key, status 1.
TEST(SpineReplay, NoMouseShowsCode1AndWaitsForTheKey) {
  TempDir dir;
  theme(dir);
  auto r = run_replay(dir.path, "spine_no_mouse_key", {"CAT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("El seu ordinador no té ratolí, aquest dispositiu és imprescindible pel"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Premeu qualsevol tecla per sortir al DOS"), std::string::npos);

  r = run_replay(dir.path, "spine_no_mouse");
  EXPECT_EQ(r.status, 3) << "the screen must wait for a key";
  EXPECT_NE(r.out.find("Su ordenador no dispone de ratón"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("script ended"), std::string::npos);
}

// A game left waiting on the title screen runs until the script has run out.
TEST(SpineReplay, RunsUntilTheScriptEnds) {
  TempDir dir;
  theme(dir);
  const auto r = run_replay(dir.path, "spine_title");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "script ended\n");
  const auto img = testing_support::read_png(dir / "title.png");
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 480);
  EXPECT_EQ(testing_support::read_file(dir / "LETRAS").size(), 270u);
}

TEST(SpineReplay, ANonsenseLineEndsWithStatus2NamingIt) {
  TempDir dir;
  theme(dir);
  const auto r = run_replay(dir.path, "spine_nonsense");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
}

// --help and --version print to stdout and end with status 0 before anything else happens: no
// screen, no LETRAS; wherever they stand.
TEST(SpineReplay, HelpAndVersionPrintAndEndWithStatus0) {
  TempDir dir;
  theme(dir);
  auto r = run_replay(dir.path, "spine_title", {"--version"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "quilm " QUILM_VERSION "\n");
  r = run_replay(dir.path, "spine_title", {"CAT", "--mute", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Usage: quilm [CAT] [--keyboard] [--show-tried] [--mute] [--speak] [--accents]\n", 0),
            0u)
      << r.out;
  for (const char* o : {"--keyboard", "--show-tried", "--mute", "--speak", "--accents", "--help", "--version",
                        "quilm.conf", "accents = yes"})
    EXPECT_NE(r.out.find(o), std::string::npos) << o;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "LETRAS"));
  EXPECT_FALSE(std::filesystem::exists(dir / "title.png"));
}
