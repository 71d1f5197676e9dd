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

// The script is read in pieces of 64 KiB: a command that a piece's end cuts, before any byte of
// it, is read whole, and so is the line after it, over one piece and several; a script of the
// bound (16 MiB) is read, one byte more is refused.
TEST(SpineReplay, ScriptsAreReadWholeAtThePiecesEdges) {
  constexpr std::size_t kPeca = 64 * 1024;
  const std::string ordre = "wait 3000\nshot title.png\n";
  // Comment lines filling the script up to byte `on`, where `ordre` starts.
  const auto fins_a = [](std::size_t on) {
    std::string s;
    while (on - s.size() > 1000) s += "#" + std::string(998, 'x') + "\n";
    return s + "#" + std::string(on - s.size() - 2, 'x') + "\n";
  };
  for (const std::size_t peca : {kPeca, 3 * kPeca})
    for (std::size_t tall = 0; tall <= ordre.size(); tall += 3) {
      SCOPED_TRACE(std::to_string(peca) + " cut before byte " + std::to_string(tall));
      TempDir dir;
      theme(dir);
      const std::string script = fins_a(peca - tall) + ordre;
      ASSERT_EQ(script.substr(peca - tall, 4), "wait");
      const auto r = testing_support::run_quilm(dir.path, script);
      EXPECT_EQ(r.status, 3) << r.err;
      EXPECT_EQ(r.err, "script ended\n");
      EXPECT_TRUE(std::filesystem::exists(dir / "title.png"));
    }
  for (const std::size_t mida : {std::size_t{16} << 20, (std::size_t{16} << 20) + 1}) {
    SCOPED_TRACE(mida);
    TempDir dir;
    theme(dir);
    const auto r = testing_support::run_quilm(dir.path, fins_a(mida - ordre.size()) + ordre);
    if (mida == std::size_t{16} << 20) {
      EXPECT_EQ(r.status, 3) << r.err;
      EXPECT_TRUE(std::filesystem::exists(dir / "title.png"));
    } else {
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find("longer than 16 MiB"), std::string::npos) << r.err;
    }
  }
}
