// The hall-of-fame table: placing a score, reading odd files, creating and writing LETRAS safely,
// refusing what is no table, following links, and sharing it with other players under a lock.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "halloffame/llibre.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Works inside a scratch directory and goes back afterwards.
struct InDir {
  TempDir dir;
  fs::path old = fs::current_path();
  InDir() { fs::current_path(dir.path); }
  ~InDir() { fs::current_path(old); }
};

std::string pad(const std::string& name) { return name + std::string(24 - name.size(), ' '); }

std::string score_text(int s) {
  char b[8];
  std::snprintf(b, sizeof b, "%3d", s);
  return b;
}

std::string record(const std::string& name, int s) { return pad(name) + score_text(s); }

const std::string kBlank = record("", 0).substr(0, 24) + "000";

std::string blank_file() {
  std::string s;
  for (int i = 0; i < 10; ++i) s += kBlank;
  return s;
}

std::string old_table_bytes() {
  std::string s;
  for (int i = 0; i < 10; ++i) s += record("Old" + std::to_string(i), 90 - i);
  return s;
}

void set_row(int i, const std::string& nom, const std::string& punts) {
  std::memset(&arxiu[i], 0, sizeof arxiu[i]);
  std::memcpy(arxiu[i].nom, nom.data(), std::min<std::size_t>(nom.size(), 24));
  std::memcpy(arxiu[i].punts, punts.data(), std::min<std::size_t>(punts.size(), 3));
}

void clear_table() { std::memset(arxiu, 0, sizeof arxiu); }

std::vector<std::string> table_rows() {
  std::vector<std::string> out;
  for (const arx& r : arxiu) out.push_back(std::string(r.nom) + "|" + r.punts);
  return out;
}

// Runs `f`, which must end the program through the fatal error screen naming LETRAS.
template <typename F>
void expect_file_error(F f) {
  bool ended = false;
  testing::internal::CaptureStdout();
  try {
    f();
  } catch (const machine::ProgramExit& e) {
    ended = true;
    EXPECT_EQ(e.status, 1);
  }
  const std::string screen = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ended) << "no fatal error screen";
  EXPECT_NE(screen.find("---> LETRAS"), std::string::npos) << screen;
}

using Names = std::vector<std::string>;

// The names in the current folder, sorted: what a write may leave is LETRAS and its lock.
Names folder(const fs::path& dir = ".") {
  Names out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// --- Placing a score ---------------------------------------------------------------------

struct PlaceCase {
  const char* what;
  std::vector<int> scores;  // empty: a blank table ("000", spaces)
  int pc, pd, pu;
  int row;           // where it enters; -1: it does not
  const char* text;  // its score text
};

TEST(HallOfFameTable, PlacesScores) {
  const std::vector<int> ten = {600, 500, 400, 300, 200, 100, 90, 80, 70, 60};
  const std::vector<int> ties = {600, 500, 300, 300, 200, 100, 90, 80, 70, 60};
  const std::vector<PlaceCase> cases = {
      {"blank table, score 0", {}, 0, 0, 0, -1, ""},
      {"equal to the tenth", ten, 0, 6, 0, -1, ""},
      {"below the tenth", ten, 0, 0, 7, -1, ""},
      {"equal to row 3, above row 4", ten, 3, 0, 0, 4, "300"},
      {"equal to two rows: below both", ties, 3, 0, 0, 4, "300"},
      {"above the tenth only", ten, 0, 6, 1, 9, " 61"},
      {"above all", ten, 6, 1, 0, 0, "610"},
      {"one digit", {}, 0, 0, 7, 0, "  7"},
      {"two digits", {}, 0, 4, 5, 0, " 45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::fresh_machine("wait 300\ntype Q\nkey 13\n");
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
      if (c.scores.empty()) {
        set_row(i, pad(""), "000");
      } else {
        set_row(i, pad("R" + std::to_string(i)), score_text(c.scores[i]));
      }
      expected.push_back(std::string(arxiu[i].nom) + "|" + arxiu[i].punts);
    }
    comparar_punts(c.pc, c.pd, c.pu);
    if (c.row >= 0) {
      expected.insert(expected.begin() + c.row, pad("Q") + "|" + c.text);
      expected.pop_back();
      EXPECT_TRUE(machine::state().keys.empty()) << "the name entry should have taken the keys";
    } else {
      delay(400);
      EXPECT_EQ(machine::state().keys.size(), 2u) << "no name should have been asked for";
    }
    EXPECT_EQ(table_rows(), expected);
  }
}

// --- Reading the file at the end of a game ---------------------------------------------

struct ReadCase {
  const char* what;
  std::string file;
  int pc, pd, pu;                 // the final score
  std::vector<std::string> rows;  // the first rows expected, as "nom|punts"
  std::string written;            // the file written back
};

TEST(HallOfFameTable, ReadsFilesAsWritten) {
  std::string hundreds;
  for (int i = 0; i < 9; ++i) hundreds += record("P" + std::to_string(i), 100);
  std::string full;
  for (int i = 0; i < 10; ++i) full += record("F" + std::to_string(i), 900 - i);
  const std::string anna = record("Anna", 123);
  const std::vector<ReadCase> cases = {
      {"empty file, score 0", "", 0, 0, 0, {"|", "|"}, ""},
      {"empty file, score 5: one record", "", 0, 0, 5, {pad("") + "|  5", "|"}, pad("") + "  5"},
      {"short: one record and a half",
       anna + "Pere",
       0,
       0,
       0,
       {pad("Anna") + "|123", "Pere|", "|"},
       anna + "Pere"},
      {"longer than 270 bytes",
       full + "EXTRA" + anna,
       0,
       0,
       0,
       {pad("F0") + "|900", pad("F1") + "|899"},
       full},
      {"NUL inside a name",
       std::string("Jo\0an", 5) + std::string(19, ' ') + " 12",
       0,
       0,
       0,
       {"Jo| 12", "|"},
       "Jo 12"},
      {"line end inside a name",
       "Maria\n123" + anna,
       0,
       0,
       0,
       {"Maria\n|123", pad("Anna") + "|123", "|"},
       "Maria\n123" + anna},
      {"carriage returns dropped, Ctrl-Z ends",
       "Ann\r\n 45" + std::string("\x1a") + anna,
       0,
       0,
       0,
       {"Ann\n| 45", "|"},
       "Ann\n 45"},
      {"a score without digits counts 0",
       hundreds + pad("X") + "ab9",
       0,
       0,
       1,
       {pad("P0") + "|100"},
       hundreds + pad("") + "  1"},
      {"digits after spaces only",
       hundreds + pad("X") + " 4x",
       0,
       0,
       4,
       {pad("P0") + "|100"},
       hundreds + pad("X") + " 4x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InDir d;
    testing_support::fresh_machine("wait 300\nkey 13\n");
    clear_table();
    write_file("LETRAS", c.file);
    actualitzar_llibre("LETRAS", c.pc, c.pd, c.pu);
    const auto rows = table_rows();
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(rows[i], c.rows[i]) << "row " << i;
    EXPECT_EQ(read_file("LETRAS"), c.written);
    // A file that holds more than the ten records is no table: kept whole beside the new one.
    if (std::string_view(c.what) == "longer than 270 bytes") {
      EXPECT_EQ(folder(), (Names{"LETRAS", "LETRAS.lock", "LETRAS.old"}));
      EXPECT_EQ(read_file("LETRAS.old"), c.file);
    } else {
      EXPECT_EQ(folder(), (Names{"LETRAS", "LETRAS.lock"}));
    }
  }
}

TEST(HallOfFameTable, RowsTheFileLacksKeepTheTable) {
  InDir d;
  testing_support::fresh_machine();
  for (int i = 0; i < 10; ++i) set_row(i, pad("Old" + std::to_string(i)), score_text(50 - i));
  const std::string two = record("New0", 300) + record("New1", 200);
  write_file("LETRAS", two);
  actualitzar_llibre("LETRAS", 0, 0, 0);
  std::string expected = two;
  for (int i = 2; i < 10; ++i) expected += record("Old" + std::to_string(i), 50 - i);
  EXPECT_EQ(read_file("LETRAS"), expected);
}

TEST(HallOfFameTable, BinaryJunkIsReadWithinBounds) {
  std::mt19937 gen(7);
  for (int round = 0; round < 20; ++round) {
    InDir d;
    testing_support::fresh_machine("key 13\n");
    clear_table();
    std::string junk(50 + round * 23, '\0');
    for (char& ch : junk) ch = static_cast<char>(gen());
    write_file("LETRAS", junk);
    actualitzar_llibre("LETRAS", 0, 0, 0);
    for (const arx& r : arxiu) {
      EXPECT_LE(std::strlen(r.nom), 24u);
      EXPECT_LE(std::strlen(r.punts), 3u);
    }
    EXPECT_LE(read_file("LETRAS").size(), 270u);
  }
}

// --- Creating the file at start-up ------------------------------------------------------

TEST(HallOfFameFile, CreatesTenBlankRecords) {
  InDir d;
  testing_support::fresh_machine();
  obrir_o_crear("LETRAS");
  const std::string bytes = read_file("LETRAS");
  EXPECT_EQ(bytes.size(), 270u);
  EXPECT_EQ(bytes, blank_file());
  EXPECT_EQ(folder(), (Names{"LETRAS", "LETRAS.lock"}));
}

TEST(HallOfFameFile, LeavesAnExistingFileAlone) {
  for (const std::string& content :
       {std::string(), std::string("\x01\xff junk\n", 8), blank_file() + "more"}) {
    InDir d;
    testing_support::fresh_machine();
    write_file("LETRAS", content);
    obrir_o_crear("LETRAS");
    EXPECT_EQ(read_file("LETRAS"), content);
    EXPECT_EQ(folder(), Names{"LETRAS"});
  }
}

TEST(HallOfFameFile, AMissingFileAtTheEndOfAGameIsFatal) {
  InDir d;
  testing_support::fresh_machine("key 13\n");
  expect_file_error([] { actualitzar_llibre("LETRAS", 1, 0, 0); });
  EXPECT_FALSE(fs::exists("LETRAS"));
}

// --- A LETRAS that is there but is no table to read: never replaced, nothing waits --------

// What the folder's LETRAS is, to see that nothing changed it: its kind, its link, its bytes.
std::string describe(const fs::path& p) {
  const auto st = fs::symlink_status(p);
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(p).string();
  if (fs::is_directory(st)) return "folder";
  if (fs::is_fifo(st)) return "fifo";
  return "file " + read_file(p);
}

// Runs `f` as a user without root's rights when the tests run as root (mode 000 and a read-only
// folder stop everyone else), else as ourselves. The folder must let others in (TempDir does). Returns what f
// returned.
template <typename F>
int as_plain_user(F f) {
  if (geteuid() != 0) return f();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    _exit(f());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// 1 when `f` ended on the fatal error screen naming LETRAS, 0 when it returned.
template <typename F>
int ends_fatally(F f) {
  // The screen goes through a pipe, not a file, so that a limit on file sizes leaves it whole.
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const int saved = dup(1);
  dup2(fds[1], 1);
  int ended = 0;
  try {
    f();
  } catch (const machine::ProgramExit& e) {
    ended = e.status == 1 ? 1 : 2;
  }
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fds[1]);
  std::string screen;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) screen.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (ended == 1 && screen.find("---> LETRAS") == std::string::npos) ended = 3;
  return ended;
}

struct UnreadableCase {
  const char* what;
  void (*make)();  // makes LETRAS in the current folder
};

TEST(HallOfFameFile, WhatCannotBeReadIsNeverReplaced) {
  const std::vector<UnreadableCase> cases = {
      {"mode 000",
       [] {
         write_file("LETRAS", old_table_bytes());
         fs::permissions("LETRAS", fs::perms::none);
       }},
      {"a FIFO (opening it to read would wait for a writer)", [] { ASSERT_EQ(mkfifo("LETRAS", 0644), 0); }},
      {"a device", [] { fs::create_symlink("/dev/zero", "LETRAS"); }},
      {"a folder", [] { fs::create_directory("LETRAS"); }},
      {"a link that loops", [] { fs::create_symlink("LETRAS", "LETRAS"); }},
      {"a loop of two links",
       [] {
         fs::create_symlink("B", "LETRAS");
         fs::create_symlink("LETRAS", "B");
       }},
      // An ordinary file whose first read fails with an I/O error.
      {"an I/O error", [] { fs::create_symlink("/proc/self/mem", "LETRAS"); }},
      // Said to be ordinary, but made by the kernel as it is read (some such files block).
      {"a file of /proc", [] { fs::create_symlink("/proc/self/status", "LETRAS"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InDir d;
    c.make();
    const std::string before = describe("LETRAS");
    const Names names = folder();
    EXPECT_EQ(as_plain_user([] {
                testing_support::fresh_machine("key 13\n");
                return ends_fatally([] { obrir_o_crear("LETRAS"); });
              }),
              1)
        << "start-up";
    EXPECT_EQ(as_plain_user([] {
                testing_support::fresh_machine("key 13\n");
                return ends_fatally([] { actualitzar_llibre("LETRAS", 5, 0, 0); });
              }),
              1)
        << "end of a game";
    EXPECT_EQ(describe("LETRAS"), before);
    EXPECT_EQ(folder(), names) << "nothing made beside it";
  }
}

// --- Writing back: the old table stays whole when any step fails --------------------------

TEST(HallOfFameFile, WritesTheNewTableOverTheOld) {
  InDir d;
  testing_support::fresh_machine("wait 300\ntype Nova\nkey 13\n");
  write_file("LETRAS", old_table_bytes());
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions("LETRAS", mode);
  actualitzar_llibre("LETRAS", 5, 0, 0);
  EXPECT_EQ(read_file("LETRAS"), record("Nova", 500) + old_table_bytes().substr(0, 9 * 27));
  EXPECT_EQ(fs::status("LETRAS").permissions(), mode) << "the old file's permissions";
  EXPECT_EQ(folder(), (Names{"LETRAS", "LETRAS.lock"}));
}

// A link planted where the scratch file used to be made is not written through, at start-up
// nor at the end of a game.
TEST(HallOfFameFile, APlantedScratchLinkIsNotFollowed) {
  InDir d;
  write_file("victim", "keep");
  for (const char* name : {"LETRAS.new", "LETRAS.tmp", "LETRAS~"}) fs::create_symlink("victim", name);
  testing_support::fresh_machine("wait 300\ntype Nova\nkey 13\n");
  obrir_o_crear("LETRAS");
  EXPECT_EQ(read_file("LETRAS"), blank_file());
  actualitzar_llibre("LETRAS", 5, 0, 0);
  EXPECT_EQ(read_file("LETRAS").substr(0, 27), record("Nova", 500));
  EXPECT_FALSE(fs::is_symlink("LETRAS"));
  EXPECT_EQ(read_file("victim"), "keep");
  EXPECT_EQ(folder(), (Names{"LETRAS", "LETRAS.lock", "LETRAS.new", "LETRAS.tmp", "LETRAS~", "victim"}));
}

// A file-size limit fails the write for root too, as a full disk would.
TEST(HallOfFameFile, AFailedWriteLeavesTheOldTableAndNoScratch) {
  InDir d;
  write_file("LETRAS", old_table_bytes());
  testing_support::fresh_machine("wait 300\ntype Nova\nkey 13\nwait 300\nkey 13\n");
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int ended = ends_fatally([] { actualitzar_llibre("LETRAS", 5, 0, 0); });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(read_file("LETRAS"), old_table_bytes());
  EXPECT_EQ(folder(), (Names{"LETRAS", "LETRAS.lock"}));
}

TEST(HallOfFameFile, ReadOnlyFolder) {
  const auto read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  {
    // The table can be read, but neither the lock file nor a scratch file can be made.
    InDir d;
    write_file("LETRAS", old_table_bytes());
    fs::permissions(".", read_only);
    EXPECT_EQ(as_plain_user([] {
                testing_support::fresh_machine("wait 300\nkey 13\nwait 300\nkey 13\n");
                return ends_fatally([] { actualitzar_llibre("LETRAS", 5, 0, 0); });
              }),
              1);
    EXPECT_EQ(read_file("LETRAS"), old_table_bytes());
    fs::permissions(".", fs::perms::owner_all);
  }
  {
    // Nothing to read and nowhere to create it: start-up ends on the error screen.
    InDir d;
    fs::permissions(".", read_only);
    EXPECT_EQ(as_plain_user([] {
                testing_support::fresh_machine("key 13\n");
                return ends_fatally([] { obrir_o_crear("LETRAS"); });
              }),
              1);
    EXPECT_EQ(folder(), Names{});
    fs::permissions(".", fs::perms::owner_all);
  }
}

// --- A LETRAS that is a link: followed, the table written beside its target ---------------

TEST(HallOfFameFile, ALinkIsFollowedAndStays) {
  struct LinkCase {
    const char* what;
    std::string link;  // what LETRAS points at
    bool make_target;  // the table exists (else the link dangles, and start-up makes it)
  };
  const std::vector<LinkCase> cases = {
      {"relative", "shared/TAULA", true},
      {"absolute", "", true},  // filled in below
      {"through a second link", "hop", true},
      {"dangling: made at start-up", "shared/TAULA", false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    InDir d;
    fs::create_directory("shared");
    if (c.link.empty()) c.link = (d.dir.path / "shared" / "TAULA").string();
    if (c.link == "hop") fs::create_symlink("shared/TAULA", "hop");
    if (c.make_target) write_file("shared/TAULA", old_table_bytes());
    fs::create_symlink(c.link, "LETRAS");
    testing_support::fresh_machine("wait 300\ntype Nova\nkey 13\n");
    obrir_o_crear("LETRAS");
    const std::string base = c.make_target ? old_table_bytes() : blank_file();
    EXPECT_EQ(read_file("shared/TAULA"), base);
    actualitzar_llibre("LETRAS", 5, 0, 0);
    EXPECT_EQ(read_file("shared/TAULA"), record("Nova", 500) + base.substr(0, 9 * 27));
    EXPECT_EQ(fs::read_symlink("LETRAS").string(), c.link) << "the link stays";
    EXPECT_EQ(folder("shared"), (Names{"TAULA", "TAULA.lock"})) << "lock and scratch beside the table";
  }
}

// --- Many players, one table --------------------------------------------------------------

// Another player's table written while this one typed a name: under the lock the file is read
// afresh and the name placed in it.
TEST(HallOfFameFile, TheTableIsReadAfreshBeforeItIsWritten) {
  struct FreshCase {
    const char* what;
    std::string meanwhile;  // what another player wrote while the name was typed
    std::string expected;
  };
  std::string ties, high;
  for (int i = 0; i < 10; ++i) ties += record("T" + std::to_string(i), 600 - 20 * i);  // 600 .. 420
  for (int i = 0; i < 10; ++i) high += record("H" + std::to_string(i), 900 - i);
  std::string blank_but_two = record("Bea", 700) + record("Cai", 500) + blank_file().substr(0, 8 * 27);
  const std::vector<FreshCase> cases = {
      {"two entries: an equal score stays above", blank_but_two,
       record("Bea", 700) + record("Cai", 500) + record("Ana", 500) + blank_file().substr(0, 7 * 27)},
      {"placed among ten", ties, ties.substr(0, 6 * 27) + record("Ana", 500) + ties.substr(6 * 27, 3 * 27)},
      {"no room left: left out", high, high},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InDir d;
    write_file("LETRAS", blank_file());
    testing_support::fresh_machine("wait 300\ntype Ana\nkey 13\n");
    actualitzar_llibre("LETRAS", 0, 0, 0);  // the table read at the game's end
    comparar_punts(5, 0, 0);                // placed, shown, named
    EXPECT_EQ(std::string(arxiu[0].nom), pad("Ana"));
    write_file("LETRAS", c.meanwhile);
    guardar_dades("LETRAS");
    EXPECT_EQ(read_file("LETRAS"), c.expected);
    EXPECT_EQ(table_rows()[0],
              std::string(read_file("LETRAS"), 0, 24) + "|" + read_file("LETRAS").substr(24, 3))
        << "the table held is the one written";
  }
}

// Takes the lock the way another copy of the game would (a record lock on LETRAS.lock), or a
// script would (flock(1) on it).
struct OtherPlayer {
  int fd = open("LETRAS.lock", O_RDWR | O_CREAT, 0644);
  explicit OtherPlayer(bool script) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    EXPECT_EQ(script ? flock(fd, LOCK_EX | LOCK_NB) : fcntl(fd, F_OFD_SETLK, &fl), 0);
  }
  ~OtherPlayer() { close(fd); }
};

// A lock held by another copy or by a script: the wait gives up (shortened here from a minute),
// the table is untouched, the finished record is kept beside it and merged by the next game.
TEST(HallOfFameFile, ALockNotHadInTimeKeepsTheRecord) {
  for (const bool script : {false, true}) {
    SCOPED_TRACE(script ? "flock" : "record lock");
    InDir d;
    write_file("LETRAS", old_table_bytes());
    testing_support::fresh_machine("wait 300\ntype Ana\nkey 13\nwait 300\nkey 13\n");
    file_lock_wait_ms = 1500;
    {
      OtherPlayer other(script);
      testing::internal::CaptureStderr();
      EXPECT_EQ(ends_fatally([] { actualitzar_llibre("LETRAS", 5, 0, 0); }), 1);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_THAT(err, testing::HasSubstr("LETRAS.lock is held by another program"));
      EXPECT_THAT(err, testing::HasSubstr("kept in LETRAS.pending"));
      EXPECT_EQ(read_file("LETRAS"), old_table_bytes());
      EXPECT_EQ(read_file("LETRAS.pending").substr(0, 27), record("Ana", 500));
    }
    file_lock_wait_ms = kFileLockWaitMs;
    // Given back on the way out: the next game gets it, and the kept record goes in with its own.
    testing_support::fresh_machine("wait 300\ntype Pep\nkey 13\n");
    actualitzar_llibre("LETRAS", 4, 0, 0);
    EXPECT_EQ(read_file("LETRAS").substr(0, 54), record("Ana", 500) + record("Pep", 400));
    EXPECT_EQ(folder(), (Names{"LETRAS", "LETRAS.lock"})) << "the kept record is gone once merged";
  }
}

// A lock held longer than a few seconds (a busy disk, many copies) is waited for, with one line
// saying so, and the record goes in once it is given back.
TEST(HallOfFameFile, ALockHeldAWhileIsWaitedFor) {
  InDir d;
  write_file("LETRAS", old_table_bytes());
  testing_support::fresh_machine("wait 300\ntype Ana\nkey 13\n");
  auto other = std::make_unique<OtherPlayer>(false);
  std::thread gives_back([&other] {
    std::this_thread::sleep_for(std::chrono::seconds(6));
    other.reset();
  });
  testing::internal::CaptureStderr();
  actualitzar_llibre("LETRAS", 5, 0, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  gives_back.join();
  EXPECT_EQ(read_file("LETRAS").substr(0, 27), record("Ana", 500));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_THAT(err, testing::HasSubstr("waiting for LETRAS.lock"));
}

// A record that another copy keeps while this one waits for the lock (that copy could not have
// the lock, or write the table) is merged with those kept before, never removed unmerged.
TEST(HallOfFameFile, ARecordKeptWhileTheLockIsWaitedForIsNotLost) {
  InDir d;
  write_file("LETRAS", old_table_bytes());
  const auto kept = [](const std::string& rows) {
    std::string s = rows;
    while (s.size() < 270) s += kBlank;
    return s;
  };
  write_file("LETRAS.pending", kept(record("Xavi", 300)));
  testing_support::fresh_machine("wait 300\ntype Ana\nkey 13\n");
  auto other = std::make_unique<OtherPlayer>(false);
  std::thread keeps([&other, &kept] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    write_file("LETRAS.pending", kept(record("Xavi", 300) + record("Yago", 200)));
    other.reset();
  });
  testing::internal::CaptureStderr();
  actualitzar_llibre("LETRAS", 5, 0, 0);
  testing::internal::GetCapturedStderr();
  keeps.join();
  EXPECT_EQ(read_file("LETRAS").substr(0, 81),
            record("Ana", 500) + record("Xavi", 300) + record("Yago", 200));
  EXPECT_FALSE(fs::exists("LETRAS.pending"));
}

TEST(HallOfFameFile, ALockFileThatIsALinkIsNotUsed) {
  InDir d;
  write_file("LETRAS", old_table_bytes());
  write_file("victim", "keep");
  fs::create_symlink("victim", "LETRAS.lock");
  testing_support::fresh_machine("wait 300\ntype Ana\nkey 13\nwait 300\nkey 13\n");
  EXPECT_EQ(ends_fatally([] { actualitzar_llibre("LETRAS", 5, 0, 0); }), 1);
  EXPECT_EQ(read_file("LETRAS"), old_table_bytes());
  EXPECT_EQ(read_file("victim"), "keep");
}

// A huge table of carriage returns (which text mode drops) is read only as far as a table can
// reach, so that it costs no time under the lock: what lies beyond is not read.
TEST(HallOfFameFile, AHugeFileIsReadOnlyAsFarAsATableReaches) {
  InDir d;
  std::memset(arxiu, 0, sizeof arxiu);  // rows the file does not supply keep what the table held
  write_file("LETRAS", std::string(200000, '\r') + record("Ana", 500));
  testing_support::fresh_machine("wait 300\ntype Pep\nkey 13\n");
  actualitzar_llibre("LETRAS", 1, 0, 0);
  EXPECT_EQ(read_file("LETRAS"), record("Pep", 100)) << "nothing of the far end was read";
}

// The bound of what is read (64 KiB) at its edge: carriage returns before a full table put its
// last byte one before the bound, on it, one past it, and the whole table past it. A score of
// 100 enters only where the table read has room for it.
TEST(HallOfFameFile, TheReadingsBoundAtItsEdge) {
  constexpr std::size_t kFita = 64 * 1024;
  std::string taula;
  for (int i = 0; i < 10; ++i) taula += record("R" + std::to_string(i), 900 - 10 * i);
  const std::string nou = record("Pep", 100);
  struct Cas {
    std::size_t fi;  // the table's last byte is byte fi of the file (from 1)
    std::string escrit;
  };
  const Cas casos[] = {
      {kFita - 1, taula},
      {kFita, taula},
      {kFita + 1, taula.substr(0, 9 * 27) + nou},  // R9 read as 81, below 100
      {kFita + 270, nou},                          // nothing of the table read
      {3 * kFita + 5, nou},
  };
  for (const Cas& c : casos) {
    SCOPED_TRACE(c.fi);
    InDir d;
    std::memset(arxiu, 0, sizeof arxiu);  // rows the file does not supply keep what the table held
    write_file("LETRAS", std::string(c.fi - taula.size(), '\r') + taula);
    testing_support::fresh_machine("wait 300\ntype Pep\nkey 13\n");
    actualitzar_llibre("LETRAS", 1, 0, 0);
    EXPECT_EQ(read_file("LETRAS"), c.escrit);
  }
}

// A file system without locks: the game ends on the fatal screen as before, and says why.
TEST(HallOfFameFile, NoLocksOnTheFileSystemIsNamed) {
  testing_support::TempDir dir;
  testing_support::copy_fixture("halloffame/X.TVK", dir.path, "X.TVK");
  const auto r = testing_support::run_quilm(
      dir.path, "wait 3000\nkey 13\n", {},
      {{"LD_PRELOAD", QUILM_NOLOCKS}, {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, testing::HasSubstr("LETRAS.lock cannot be locked: this file system has no locks"));
  EXPECT_FALSE(fs::exists(dir / "LETRAS"));
}

}  // namespace
