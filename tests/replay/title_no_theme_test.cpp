// Replay without any theme file: the fatal error screen names the empty first slot.
#include <gtest/gtest.h>

#include "support/support.h"

namespace {

TEST(TitleNoThemeReplay, FatalErrorScreenNamesEightSpaces) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "NOTES.TXT", "not a theme\n");
  const auto r = testing_support::run_replay(dir.path, "title_no_theme");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("El archivo --->         .TVK"), std::string::npos) << r.out;
}

}  // namespace
