// Each shipped theme of both languages played through once by the real program: start, every
// letter key, end panel, hall of fame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> shipped_themes() {
  std::vector<fs::path> v;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(QUILM_SOURCE_DIR) / "themes", ec))
    if (e.is_regular_file() && e.path().extension() == ".TVK") v.push_back(e.path());
  std::sort(v.begin(), v.end());
  return v;
}

std::string test_name(const ::testing::TestParamInfo<fs::path>& info) {
  std::string n = info.param.stem().string();
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class ThemesShippedReplay : public ::testing::TestWithParam<fs::path> {};

// Virtual time: some 90 seconds of play cost well under a second of real time.
TEST_P(ThemesShippedReplay, OneAnswerPlaysToTheHallOfFame) {
  testing_support::TempDir dir;
  fs::copy_file(GetParam(), dir / GetParam().filename().string());
  // The replay every_key starts the game, clicks the 28 letter keys in keyboard order, takes the
  // end panel with a key and shoots the screen at the end panel and at the hall of fame. After
  // each key a click on the vowel notice's "Seguir" button closes the notice if the key brought
  // it up; anywhere else in a game that spot is inert.
  const auto r = testing_support::run_replay(dir.path, "every_key");
  ASSERT_EQ(r.status, 3) << r.err;

  // Ten wrong letters fill the disc, so by the last key the game is over and its panel is up.
  const auto end = testing_support::read_png(dir / "end.png");
  const auto panel = end.at(180, 455);
  EXPECT_TRUE(panel.b > 150 && panel.b > panel.r + 50 && panel.b > panel.g + 50)
      << "no light blue end panel: " << int(panel.r) << "," << int(panel.g) << "," << int(panel.b);

  const auto hall = testing_support::read_png(dir / "hall.png");
  const auto paper = hall.at(300, 200);
  EXPECT_TRUE(paper.r > 200 && paper.g > 200 && paper.b > 200)
      << "no paper scroll: " << int(paper.r) << "," << int(paper.g) << "," << int(paper.b);
}

INSTANTIATE_TEST_SUITE_P(ThemesShipped, ThemesShippedReplay, ::testing::ValuesIn(shipped_themes()),
                         test_name);

}  // namespace
