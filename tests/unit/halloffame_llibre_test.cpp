// The hall-of-fame table: placing a score, reading odd files, creating and writing LETRAS safely.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "halloffame/llibre.h"
#include "platform/dos.h"
#include "platform/machine.h"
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

// --- Placing a score ---------------------------------------------------------------------

struct PlaceCase {
  const char* what;
  std::vector<int> scores;  // empty: a blank table ("000", spaces)
  int pc, pd, pu;
  int row;                  // where it enters; -1: it does not
  const char* text;         // its score text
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
  int pc, pd, pu;               // the final score
  std::vector<std::string> rows;  // the first rows expected, as "nom|punts"
  std::string written;          // the file written back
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
      {"short: one record and a half", anna + "Pere", 0, 0, 0, {pad("Anna") + "|123", "Pere|", "|"},
       anna + "Pere"},
      {"longer than 270 bytes", full + "EXTRA" + anna, 0, 0, 0,
       {pad("F0") + "|900", pad("F1") + "|899"}, full},
      {"NUL inside a name", std::string("Jo\0an", 5) + std::string(19, ' ') + " 12", 0, 0, 0,
       {"Jo| 12", "|"}, "Jo 12"},
      {"line end inside a name", "Maria\n123" + anna, 0, 0, 0,
       {"Maria\n|123", pad("Anna") + "|123", "|"}, "Maria\n123" + anna},
      {"carriage returns dropped, Ctrl-Z ends", "Ann\r\n 45" + std::string("\x1a") + anna, 0, 0, 0,
       {"Ann\n| 45", "|"}, "Ann\n 45"},
      {"a score without digits counts 0", hundreds + pad("X") + "ab9", 0, 0, 1,
       {pad("P0") + "|100"}, hundreds + pad("") + "  1"},
      {"digits after spaces only", hundreds + pad("X") + " 4x", 0, 0, 4, {pad("P0") + "|100"},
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
    EXPECT_FALSE(fs::exists("LETRAS.new"));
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
  EXPECT_FALSE(fs::exists("LETRAS.new"));
}

TEST(HallOfFameFile, LeavesAnExistingFileAlone) {
  for (const std::string& content : {std::string(), std::string("\x01\xff junk\n", 8), blank_file() + "more"}) {
    InDir d;
    testing_support::fresh_machine();
    write_file("LETRAS", content);
    obrir_o_crear("LETRAS");
    EXPECT_EQ(read_file("LETRAS"), content);
  }
}

TEST(HallOfFameFile, ADirectoryNamedLetrasCannotBeUsed) {
  InDir d;
  fs::create_directory("LETRAS");
  testing_support::fresh_machine("key 13\n");
  expect_file_error([] { obrir_o_crear("LETRAS"); });
  EXPECT_TRUE(fs::is_directory("LETRAS"));
  EXPECT_FALSE(fs::exists("LETRAS.new"));
  testing_support::fresh_machine("key 13\n");
  expect_file_error([] { actualitzar_llibre("LETRAS", 1, 0, 0); });
}

TEST(HallOfFameFile, AMissingFileAtTheEndOfAGameIsFatal) {
  InDir d;
  testing_support::fresh_machine("key 13\n");
  expect_file_error([] { actualitzar_llibre("LETRAS", 1, 0, 0); });
  EXPECT_FALSE(fs::exists("LETRAS"));
}

// --- Writing back: the old table stays whole when any step fails --------------------------

std::string old_table() {
  std::string s;
  for (int i = 0; i < 10; ++i) s += record("Old" + std::to_string(i), 90 - i);
  return s;
}

void fill_new_table() {
  for (int i = 0; i < 10; ++i) set_row(i, pad("New" + std::to_string(i)), score_text(500 - i));
}

TEST(HallOfFameFile, WritesTheNewTableOverTheOld) {
  InDir d;
  testing_support::fresh_machine();
  write_file("LETRAS", old_table());
  fs::permissions("LETRAS", fs::perms::owner_read);  // a read-only file is replaced all the same
  fill_new_table();
  guardar_dades("LETRAS");
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += record("New" + std::to_string(i), 500 - i);
  EXPECT_EQ(read_file("LETRAS"), expected);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator("."), fs::directory_iterator()).size(), 1u);
}

TEST(HallOfFameFile, ScratchFileCannotBeCreated) {
  InDir d;
  write_file("LETRAS", old_table());
  fs::create_directory("LETRAS.new");
  testing_support::fresh_machine("key 13\n");
  fill_new_table();
  expect_file_error([] { guardar_dades("LETRAS"); });
  EXPECT_EQ(read_file("LETRAS"), old_table());
}

TEST(HallOfFameFile, FullDiskLeavesTheOldTable) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  InDir d;
  write_file("LETRAS", old_table());
  fs::create_symlink("/dev/full", "LETRAS.new");
  testing_support::fresh_machine("key 13\n");
  fill_new_table();
  expect_file_error([] { guardar_dades("LETRAS"); });
  EXPECT_EQ(read_file("LETRAS"), old_table());
  EXPECT_FALSE(fs::exists(fs::symlink_status("LETRAS.new"))) << "the scratch file is left behind";
}

TEST(HallOfFameFile, FailedRenameRemovesTheScratchFile) {
  InDir d;
  fs::create_directory("LETRAS");
  write_file("LETRAS/keep", "x");  // a directory that is not empty cannot be renamed over
  testing_support::fresh_machine("key 13\n");
  fill_new_table();
  expect_file_error([] { guardar_dades("LETRAS"); });
  EXPECT_EQ(read_file("LETRAS/keep"), "x");
  EXPECT_FALSE(fs::exists("LETRAS.new"));
}

TEST(HallOfFameFile, ReadOnlyDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const auto read_only = fs::perms::owner_read | fs::perms::owner_exec;
  {
    InDir d;
    write_file("LETRAS", old_table());
    fs::permissions(".", read_only);
    testing_support::fresh_machine("key 13\n");
    fill_new_table();
    expect_file_error([] { guardar_dades("LETRAS"); });
    EXPECT_EQ(read_file("LETRAS"), old_table());
    fs::permissions(".", fs::perms::owner_all);
  }
  {
    // Nothing to read and nowhere to create it: start-up ends on the error screen.
    InDir d;
    fs::permissions(".", read_only);
    testing_support::fresh_machine("key 13\n");
    expect_file_error([] { obrir_o_crear("LETRAS"); });
    EXPECT_FALSE(fs::exists("LETRAS"));
    fs::permissions(".", fs::perms::owner_all);
  }
}

}  // namespace
