// The hall of fame when the disk or the table fails: a full disk, a LETRAS that is no table, a
// table made read-only, a copy killed mid-write. The real program on a disk shim
// (tests/shims/disk.cpp); no finished record is lost, and stderr names the cause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string pad(const std::string& s) { return s + std::string(24 - s.size(), ' '); }

std::string old_table() {
  std::string s;
  for (int i = 0; i < 10; ++i) s += pad("Old" + std::to_string(i)) + " " + std::to_string(19 - i);
  return s;
}

// One won game of X.TVK named `name` in `dir`, on the disk shim set by `shim`.
testing_support::RunResult play(const TempDir& dir, const std::string& name,
                                const std::map<std::string, std::string>& shim = {}) {
  std::string script = read_file(fs::path(QUILM_FIXTURES) / "halloffame/one_game.txt");
  script.replace(script.find("type NAME"), 9, "type " + name);
  std::map<std::string, std::string> env = shim;
  if (!shim.empty()) {
    env["LD_PRELOAD"] = QUILM_DISK_SHIM;
    env["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
  }
  return testing_support::run_quilm(dir.path, script, {}, env);
}

bool fatal(const testing_support::RunResult& r) { return r.out.find("A T E N C I O N") != std::string::npos; }

std::vector<std::string> scratch_files(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir.path))
    if (e.path().filename().string().find(".new-") != std::string::npos) out.push_back(e.path().filename());
  return out;
}

// A table that cannot be written: the error screen as before, the old table intact, the cause on
// stderr, the record kept in LETRAS.pending; the next game that writes the table merges it.
TEST(HallOfFameFaults, AnUnwritableTableKeepsTheRecordForTheNextWrite) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
    std::map<std::string, std::string> shim;
    const char* says;
    std::function<void(const TempDir&)> mend;
  };
  const Case cases[] = {
      {"a full disk",
       [](const TempDir&) {},
       {{"QUILM_SHIM_FULL", "LETRAS.new-"}},
       "LETRAS cannot be written: no space left on the disk",
       [](const TempDir&) {}},
      {"an I/O error",
       [](const TempDir&) {},
       {{"QUILM_SHIM_EIO", "LETRAS.new-"}},
       "LETRAS cannot be written: an input/output error",
       [](const TempDir&) {}},
      {"a table made read-only (444)",
       [](const TempDir& d) { fs::permissions(d / "LETRAS", fs::perms(0444)); },
       {},
       "LETRAS cannot be written: it is read-only",
       [](const TempDir& d) { fs::permissions(d / "LETRAS", fs::perms(0644)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing_support::copy_fixture("halloffame/X.TVK", dir.path, "X.TVK");
    write_file(dir / "LETRAS", old_table());
    c.make(dir);
    const auto lost = play(dir, "Primera", c.shim);
    EXPECT_TRUE(fatal(lost)) << "the original's screen for a table it cannot write";
    EXPECT_THAT(lost.err, testing::HasSubstr(c.says));
    EXPECT_THAT(lost.err, testing::HasSubstr("kept in LETRAS.pending"));
    EXPECT_EQ(read_file(dir / "LETRAS"), old_table()) << "the old table intact";
    EXPECT_EQ(read_file(dir / "LETRAS.pending").substr(0, 24), pad("Primera"));
    EXPECT_TRUE(scratch_files(dir).empty());
    if (std::string_view(c.what).find("444") != std::string_view::npos) {
      EXPECT_EQ(fs::status(dir / "LETRAS").permissions(), fs::perms(0444)) << "left read-only";
    }

    c.mend(dir);
    const auto next = play(dir, "Segona");
    EXPECT_FALSE(fatal(next)) << next.err;
    const std::string table = read_file(dir / "LETRAS");
    EXPECT_NE(table.find(pad("Primera")), std::string::npos) << "the kept record merged";
    EXPECT_NE(table.find(pad("Segona")), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "LETRAS.pending")) << "and no longer kept";
  }
}

// A LETRAS that is no table (a megabyte of someone's text) is kept whole under a new name, and a
// table is written in its place.
TEST(HallOfFameFaults, AFileThatIsNoTableIsMovedAside) {
  TempDir dir;
  testing_support::copy_fixture("halloffame/X.TVK", dir.path, "X.TVK");
  std::string notes;
  while (notes.size() < (1u << 20)) notes += "Notes of a megabyte that happen to be called LETRAS.\n";
  write_file(dir / "LETRAS", notes);
  write_file(dir / "LETRAS.old", "an older one");
  const auto r = play(dir, "Nova");
  EXPECT_FALSE(fatal(r)) << r.err;
  EXPECT_THAT(r.err, testing::HasSubstr("LETRAS was no table; it is kept as LETRAS.old1"));
  EXPECT_EQ(read_file(dir / "LETRAS.old1"), notes) << "every byte kept";
  EXPECT_EQ(read_file(dir / "LETRAS.old"), "an older one") << "nothing else overwritten";
  EXPECT_LE(read_file(dir / "LETRAS").size(), 270u);
  EXPECT_NE(read_file(dir / "LETRAS").find(pad("Nova")), std::string::npos);
}

// A copy killed while it writes the table leaves its scratch file and the old table; the next
// copy that holds the lock removes the scratch file, and its own record goes in.
TEST(HallOfFameFaults, AKilledCopysScratchFileIsRemovedByTheNext) {
  TempDir dir;
  testing_support::copy_fixture("halloffame/X.TVK", dir.path, "X.TVK");
  write_file(dir / "LETRAS", old_table());
  write_file(dir / "LETRAS.new-0123456789ab", "left by a copy killed long ago");
  write_file(dir / "LETRAS.new-abcd1234", "left by an earlier version's copy");
  const auto killed = play(dir, "Morta", {{"QUILM_SHIM_DIE", "LETRAS.new-"}});
  EXPECT_EQ(killed.status, 128 + 9) << killed.err;
  EXPECT_EQ(read_file(dir / "LETRAS"), old_table());
  EXPECT_EQ(scratch_files(dir).size(), 1u) << "its own, half written; the old one removed under the lock";
  const auto next = play(dir, "Viva");
  EXPECT_FALSE(fatal(next)) << next.err;
  EXPECT_TRUE(scratch_files(dir).empty());
  EXPECT_NE(read_file(dir / "LETRAS").find(pad("Viva")), std::string::npos);
  EXPECT_NE(read_file(dir / "LETRAS").find(pad("Old0")), std::string::npos);
}

}  // namespace
