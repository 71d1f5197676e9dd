// Many players, one table: twenty copies of the program finish their games at once in one
// folder, each with its own name and score, and the table keeps exactly the ten best, in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

constexpr int kCopies = 20;

std::string pad(const std::string& s) { return s + std::string(24 - s.size(), ' '); }

// The script of copy i, from the template in tests/replays.
std::string script_of(const std::string& name, int wait_ms) {
  std::string s = read_file(fs::path(QUILM_SOURCE_DIR) / "tests/replays/hall_of_fame_copy.txt");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"@WAIT@", std::to_string(wait_ms)}, {"@NAME@", name}})
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at))
      s.replace(at, from.size(), to);
  return s;
}

// Starts the program in `dir` on the script file `script`, without waiting for it.
pid_t start(const fs::path& dir, const fs::path& script) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("QUILM_", 0) != 0) env.push_back(kv);
  }
  env.push_back("QUILM_SCRIPT=" + script.string());
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string bin = QUILM_BIN;
  char* argv[] = {bin.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, (script.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&fa, 2, (script.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, QUILM_BIN, &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  EXPECT_EQ(rc, 0);
  return pid;
}

// Waits for the copy started on `script`: its exit status, or 0 when it ended on the fatal
// error screen (which ends with status 1 too).
int finish(pid_t pid, const fs::path& script) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (read_file(script.string() + ".out").find("A T E N C I O N") != std::string::npos) return 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Entry {
  std::string name;
  int score;
};

std::vector<Entry> rows_of(const std::string& file) {
  std::vector<Entry> out;
  for (std::size_t p = 0; p + 27 <= file.size(); p += 27)
    out.push_back({file.substr(p, 24), std::stoi(file.substr(p + 24, 3))});
  return out;
}

TEST(HallOfFameManyPlayers, TwentyCopiesKeepTheTenBest) {
  const char* names[kCopies] = {"Anna", "Bernat",  "Carla", "David", "Elena", "Ferran", "Gemma",
                                "Hug",  "Irene",   "Jordi", "Laia",  "Marc",  "Nuria",  "Oriol",
                                "Pau",  "Queralt", "Roger", "Sara",  "Toni",  "Ursula"};
  // Each copy's own score, from a game of its own alone in a folder (waits a second apart, in
  // an order unlike the names', give twenty different scores).
  testing_support::TempDir shared;
  std::vector<testing_support::TempDir> alone(kCopies);
  std::vector<pid_t> pids;
  for (int i = 0; i < kCopies; ++i) {
    const int wait_ms = 500 + 1000 * ((i * 7) % kCopies);
    for (const fs::path& dir : {alone[i].path, shared.path}) {
      testing_support::copy_fixture("halloffame/X.TVK", dir, "X.TVK");
      write_file(dir / (std::to_string(i) + ".txt"), script_of(names[i], wait_ms));
    }
  }
  for (int i = 0; i < kCopies; ++i)
    pids.push_back(start(alone[i].path, alone[i] / (std::to_string(i) + ".txt")));
  std::vector<Entry> own;
  for (int i = 0; i < kCopies; ++i) {
    const fs::path script = alone[i] / (std::to_string(i) + ".txt");
    ASSERT_EQ(finish(pids[i], script), 1) << read_file(script.string() + ".err");
    const auto rows = rows_of(read_file(alone[i] / "LETRAS"));
    ASSERT_EQ(rows.size(), 10u);
    ASSERT_EQ(rows[0].name, pad(names[i]));
    own.push_back(rows[0]);
  }
  std::sort(own.begin(), own.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  for (int i = 1; i < kCopies; ++i) ASSERT_NE(own[i - 1].score, own[i].score) << "scores must differ";

  // All twenty at once in one folder whose table exists. The lock is held here while they
  // start, so that every copy reads the table at its game's end before any has written it;
  // then they all write at once.
  write_file(shared / "LETRAS", std::string());
  const int lock = open((shared / "LETRAS.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(lock, F_OFD_SETLK, &fl), 0);
  pids.clear();
  for (int i = 0; i < kCopies; ++i) pids.push_back(start(shared.path, shared / (std::to_string(i) + ".txt")));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  close(lock);
  for (int i = 0; i < kCopies; ++i) {
    const fs::path script = shared / (std::to_string(i) + ".txt");
    EXPECT_EQ(finish(pids[i], script), 1) << names[i] << ": " << read_file(script.string() + ".err");
  }

  const auto table = rows_of(read_file(shared / "LETRAS"));
  ASSERT_EQ(table.size(), 10u);
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(table[r].name, own[r].name) << "row " << r;
    EXPECT_EQ(table[r].score, own[r].score) << "row " << r;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(shared.path))
    if (e.path().filename().string().find("LETRAS") == 0) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"LETRAS", "LETRAS.lock"})) << "no scratch file left";
}

}  // namespace
