// The files a replay writes (the speaker log, the last frame, shots and frames): plain files
// only, put in place whole, never through a link and never waiting on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// A game started and a letter tried (a tune for the speaker log); the shot or frame under test
// comes after it.
const std::string kTitle = "wait 1500\nkey 13\nwait 500\nclick 27 407\nwait 3000\n";

// The ways the replay is told to write a file named "out".
struct Writer {
  const char* what;
  const char* says;  // in the message
  std::string script;
  std::map<std::string, std::string> env;
};

std::vector<Writer> writers(const fs::path& out) {
  return {
      {"the speaker log", "cannot write the speaker log", kTitle, {{"QUILM_SPEAKER_LOG", out.string()}}},
      {"the last frame", "cannot write the last frame", kTitle, {{"QUILM_LAST_FRAME", out.string()}}},
      {"a shot", "cannot write the shot", kTitle + "shot " + out.string() + "\n", {}},
      {"a frame", "cannot write the frame", kTitle + "frame " + out.string() + "\n", {}},
  };
}

// What stands at "out" before the run, and how to see that it is left as it was.
struct Target {
  const char* what;
  const char* says;
  std::function<bool(const TempDir&)> make;  // false: cannot be made here (the row is skipped)
  std::function<void(const TempDir&)> intact;
};

const Target kTargets[] = {
    {"a link to a file of someone else's", "it is a link",
     [](const TempDir& d) {
       write_file(d / "victim", "secret\n");
       fs::create_symlink(d / "victim", d / "out");
       return true;
     },
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_symlink(d / "out"));
       EXPECT_EQ(read_file(d / "victim"), "secret\n");
     }},
    {"a dangling link", "it is a link",
     [](const TempDir& d) {
       fs::create_symlink(d / "planted", d / "out");
       return true;
     },
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_symlink(d / "out"));
       EXPECT_FALSE(fs::exists(d / "planted")) << "nothing created behind the link";
     }},
    {"a pipe (which must not block)", "it is a pipe",
     [](const TempDir& d) { return mkfifo((d / "out").c_str(), 0644) == 0; },
     [](const TempDir& d) { EXPECT_TRUE(fs::is_fifo(d / "out")); }},
    {"a folder", "it is a folder", [](const TempDir& d) { return fs::create_directory(d / "out"); },
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_directory(d / "out"));
       EXPECT_TRUE(fs::is_empty(d / "out"));
     }},
    {"a device", "it is a device",
     [](const TempDir& d) {
       return geteuid() == 0 && mknod((d / "out").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
     },
     [](const TempDir& d) { EXPECT_TRUE(fs::is_character_file(d / "out")); }},
};

// Only what the test put there: no scratch file left, nothing written beside.
void nothing_else(const TempDir& d) {
  for (const auto& e : fs::directory_iterator(d.path)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "out" || name == "victim" || name == "script.txt" || name == "PERA.TVK" ||
                name.rfind("LETRAS", 0) == 0)
        << name;
  }
}

TEST(ReplayFiles, WhatIsNoPlainFileIsRefusedAndLeftAsItWas) {
  for (const Target& t : kTargets) {
    for (std::size_t i = 0; i < 4; ++i) {
      TempDir dir;
      const Writer w = writers(dir / "out")[i];
      SCOPED_TRACE(std::string(w.what) + " into " + t.what);
      if (!t.make(dir)) {
        std::printf("skipped: %s into %s cannot be made here (not root)\n", w.what, t.what);
        continue;
      }
      testing_support::copy_fixture("game/PERA.TVK", dir.path, "PERA.TVK");
      const auto r = testing_support::run_quilm(dir.path, w.script, {}, w.env);
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find(w.says), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(t.says), std::string::npos) << r.err;
      t.intact(dir);
      nothing_else(dir);
    }
  }
}

// A plain file already there is replaced whole by the new one, through the scratch file.
TEST(ReplayFiles, APlainFileIsReplacedWhole) {
  for (std::size_t i = 0; i < 4; ++i) {
    TempDir fresh, old;
    const Writer w = writers(fresh / "out")[i];
    SCOPED_TRACE(w.what);
    testing_support::copy_fixture("game/PERA.TVK", fresh.path, "PERA.TVK");
    testing_support::copy_fixture("game/PERA.TVK", old.path, "PERA.TVK");
    write_file(old / "out", std::string(1 << 20, 'x'));
    const auto a = testing_support::run_quilm(fresh.path, w.script, {}, w.env);
    const Writer w_old = writers(old / "out")[i];
    const auto b = testing_support::run_quilm(old.path, w_old.script, {}, w_old.env);
    EXPECT_EQ(a.status, 3) << a.err;
    EXPECT_EQ(b.status, 3) << b.err;
    EXPECT_TRUE(fs::is_regular_file(old / "out"));
    EXPECT_FALSE(read_file(fresh / "out").empty());
    EXPECT_EQ(read_file(old / "out"), read_file(fresh / "out"));
    nothing_else(old);
  }
}

// However the program ends, the speaker log is there whole: a replay that ends on an error
// (a shot that cannot be written, at the script's last line) has the same log as the same
// replay run to its end, the end tune and all.
TEST(ReplayFiles, TheSpeakerLogIsWholeOnEveryEnd) {
  TempDir ended, failed;
  const auto log = [](const TempDir& d) {
    return std::map<std::string, std::string>{{"QUILM_SPEAKER_LOG", (d / "speaker.log").string()}};
  };
  const auto a = testing_support::run_replay(ended.path, "game_won", {}, log(ended));
  ASSERT_EQ(a.status, 3) << a.err;
  const std::string script = read_file(fs::path(QUILM_SOURCE_DIR) / "tests/replays/game_won.txt");
  testing_support::copy_fixture("game/PERA.TVK", failed.path, "PERA.TVK");
  fs::create_directory(failed / "folder");
  const auto b = testing_support::run_quilm(failed.path, script + "shot folder\n", {}, log(failed));
  ASSERT_EQ(b.status, 2) << b.err;
  EXPECT_NE(b.err.find("cannot write the shot folder: it is a folder"), std::string::npos) << b.err;
  const auto whole = testing_support::read_speaker_log(ended / "speaker.log");
  EXPECT_GT(whole.size(), 40u);
  EXPECT_EQ(testing_support::read_speaker_log(failed / "speaker.log"), whole);
  EXPECT_EQ(read_file(failed / "speaker.log"), read_file(ended / "speaker.log"));
}

}  // namespace
