// The mouse pointer through a session: shown on every screen that waits for a click, hidden
// on those that wait for a key (the help's pages, the end-of-game panel, the name of a new row,
// the closing screen); seen by holding each screen's shot against its frame.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace {

using testing_support::Image;

// Pixels where the frame differs from the shot in the box of the arrow at (300, 300).
int punter(const Image& shot, const Image& frame) {
  int n = 0;
  for (int y = 296; y < 330; ++y)
    for (int x = 296; x < 320; ++x) n += !(shot.at(x, y) == frame.at(x, y));
  return n;
}

TEST(PointerReplay, ShownWhereTheGameWaitsForAClickHiddenWhereItWaitsForAKey) {
  testing_support::TempDir dir;
  const auto r = testing_support::run_replay(dir.path, "pointer_screens");
  ASSERT_TRUE(r.status == 0 || r.status == 1) << r.err;
  const struct {
    const char* pantalla;
    bool vist;
  } casos[] = {
      {"titol", true},  {"ajuda1", false}, {"ajuda2", false}, {"panell", false},  {"joc", true},
      {"dialeg", true}, {"error", true},   {"nom", false},    {"pregunta", true}, {"final", false},
  };
  for (const auto& c : casos) {
    const Image shot = testing_support::read_png(dir / (std::string(c.pantalla) + ".png"));
    const Image frame = testing_support::read_png(dir / (std::string(c.pantalla) + "-f.png"));
    if (c.vist)
      EXPECT_GT(punter(shot, frame), 20) << c.pantalla;
    else
      EXPECT_EQ(punter(shot, frame), 0) << c.pantalla;
  }
}

}  // namespace
