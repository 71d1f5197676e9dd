// What the tests of quilm-theme share: running the program in a folder and finding a finding.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/support.h"
#include "themetool/missatges.h"

namespace theme_tool {

struct Run {
  int status = -1;
  std::string out, err;
};

// Runs quilm-theme in `dir` with `args` (already quoted for the shell) and `env` before it.
inline Run run(const std::filesystem::path& dir, const std::string& args,
               const std::string& env = "LC_ALL=C") {
  const std::string cmd = "cd '" + dir.string() + "' && env " + env + " '" QUILM_THEME_BIN "' " + args +
                          " >.out 2>.err </dev/null";
  const int s = std::system(cmd.c_str());
  Run r;
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  r.out = testing_support::read_file(dir / ".out");
  r.err = testing_support::read_file(dir / ".err");
  std::filesystem::remove(dir / ".out");
  std::filesystem::remove(dir / ".err");
  return r;
}

inline const tema::Troballa* find(const std::vector<tema::Troballa>& t, const std::string& code) {
  for (const auto& x : t)
    if (x.codi == code) return &x;
  return nullptr;
}

inline std::string codes(const std::vector<tema::Troballa>& t) {
  std::string s;
  for (const auto& x : t) s += " " + std::to_string(x.linia) + ":" + x.codi;
  return s;
}

}  // namespace theme_tool
