// Whole screens against reviewed reference pictures (tests/references): the help's two pages, the
// hall of fame's scroll with a table of names, and the closing screen, in both languages. Every
// pixel counts. QUILM_UPDATE_REFERENCES=1 writes the pictures afresh instead (docs/testing.md).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Image;
using testing_support::Rgb;

// Marta 900 … Xavi 240: ten names, the typed one enters between 650 and 520.
std::string full_table() {
  const char* noms[] = {"Marta",
                        "Jordi",
                        "I\xa4"
                        "aki",
                        "Pau",
                        "Elena",
                        "Andreu",
                        "Carmen",
                        "Bego\xa4"
                        "a",
                        "Montse",
                        "Xavi"};
  const int punts[] = {900, 800, 700, 650, 520, 480, 352, 301, 276, 240};
  std::string out;
  for (int i = 0; i < 10; ++i) {
    char row[28];
    std::snprintf(row, sizeof row, "%-24s%3d", noms[i], punts[i]);
    out += row;
  }
  return out;
}

std::string hex(Rgb c) {
  char b[8];
  std::snprintf(b, sizeof b, "#%02x%02x%02x", c.r, c.g, c.b);
  return b;
}

// The picture with its colours in a table: a small indexed PNG.
void write_indexed_png(const Image& im, const fs::path& p) {
  std::vector<Rgb> colours;
  std::vector<std::uint8_t> index(static_cast<std::size_t>(im.width) * im.height);
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const Rgb c = im.at(x, y);
      auto it = std::find(colours.begin(), colours.end(), c);
      if (it == colours.end()) {
        ASSERT_LT(colours.size(), 256u) << "more than 256 colours";
        it = colours.insert(colours.end(), c);
      }
      index[static_cast<std::size_t>(y) * im.width + x] = static_cast<std::uint8_t>(it - colours.begin());
    }
  std::vector<std::uint8_t> map;
  for (const Rgb c : colours) map.insert(map.end(), {c.r, c.g, c.b});
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(im.width);
  img.height = static_cast<png_uint_32>(im.height);
  img.format = PNG_FORMAT_RGB_COLORMAP;
  img.colormap_entries = static_cast<png_uint_32>(colours.size());
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(png_image_write_to_file(&img, p.c_str(), 0, index.data(), im.width, map.data())) << p;
}

// Empty when the two agree on every pixel; else how many differ, the first and their bounds.
std::string differences(const Image& want, const Image& got) {
  if (want.width != got.width || want.height != got.height) {
    std::ostringstream s;
    s << "size " << got.width << " x " << got.height << ", the reference " << want.width << " x "
      << want.height;
    return s.str();
  }
  long n = 0;
  int x0 = want.width, y0 = want.height, x1 = -1, y1 = -1, fx = 0, fy = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      if (want.at(x, y) == got.at(x, y)) continue;
      if (n++ == 0) fx = x, fy = y;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  if (n == 0) return "";
  std::ostringstream s;
  s << n << " pixels differ; the first at (" << fx << ", " << fy << "): " << hex(got.at(fx, fy))
    << ", the reference " << hex(want.at(fx, fy)) << "; all within x " << x0 << ".." << x1 << ", y " << y0
    << ".." << y1;
  return s.str();
}

// Plays a script in a language over the full table and holds each shot against its picture
// (named PREFIX-SCREEN.png, the help's without the prefix); the folder is left in `dir`.
void check_screens(const testing_support::TempDir& dir, const std::string& replay, const std::string& prefix,
                   const std::vector<std::string>& screens, const std::vector<std::string>& args) {
  testing_support::write_file(dir / "LETRAS", full_table());
  const auto r = testing_support::run_replay(dir.path, replay, args);
  ASSERT_EQ(r.status, 1) << r.err << r.out;
  const bool update = std::getenv("QUILM_UPDATE_REFERENCES") != nullptr;
  const fs::path references = fs::path(QUILM_SOURCE_DIR) / "tests" / "references";
  const fs::path actual = fs::path(QUILM_BINARY_DIR) / "references-actual";
  for (const std::string& screen : screens) {
    SCOPED_TRACE(screen);
    // The help exists in Castilian alone: one picture for both languages.
    const std::string name = (screen.rfind("help", 0) == 0 ? "" : prefix + "-") + screen + ".png";
    const Image got = testing_support::read_png(dir / (screen + ".png"));
    if (update) {
      write_indexed_png(got, references / name);
      continue;
    }
    if (!fs::exists(references / name)) {
      ADD_FAILURE() << "no reference " << (references / name)
                    << ": make it with QUILM_UPDATE_REFERENCES=1 and look at it (docs/testing.md)";
      continue;
    }
    const std::string diff = differences(testing_support::read_png(references / name), got);
    if (diff.empty()) continue;
    write_indexed_png(got, actual / name);
    ADD_FAILURE() << name << ": " << diff << "; the picture shown is in " << (actual / name);
  }
  if (update) GTEST_SKIP() << "references written to " << references << ": look at each before committing";
}

void check_screens(const std::string& llengua, const std::vector<std::string>& args) {
  testing_support::TempDir dir;
  check_screens(dir, "references", llengua, {"help1", "help2", "scroll", "closing"}, args);
}

TEST(References, CastilianScreens) { check_screens("cas", {}); }
TEST(References, CatalanScreens) { check_screens("cat", {"CAT"}); }

// The accents comfort: "Núria" is stored in code page 850 and shown in the table's lettering,
// the accent over its letter. Without the comfort the ú is dropped, as it always was.
TEST(References, AccentedNameInTheTable) {
  const std::string nuria = "N\xa3ria" + std::string(19, ' ');
  {
    testing_support::TempDir dir;
    check_screens(dir, "halloffame_accents", "cat-accents", {"scroll"}, {"CAT", "--accents"});
    const std::string letras = testing_support::read_file(dir / "LETRAS");
    EXPECT_EQ(letras.find(nuria), 4u * 27) << "between 650 and 520";
  }
  testing_support::TempDir dir;
  testing_support::write_file(dir / "quilm.conf", "accents = yes\n");
  check_screens(dir, "halloffame_accents", "cat-accents", {"scroll"}, {"CAT"});
  EXPECT_NE(testing_support::read_file(dir / "LETRAS").find(nuria), std::string::npos) << "quilm.conf";
  testing_support::TempDir sense;
  testing_support::write_file(sense / "LETRAS", full_table());
  ASSERT_EQ(testing_support::run_replay(sense.path, "halloffame_accents", {"CAT"}).status, 1);
  const std::string letras = testing_support::read_file(sense / "LETRAS");
  EXPECT_EQ(letras.find("N\xa3"), std::string::npos);
  EXPECT_EQ(letras.find("Nria" + std::string(20, ' ')), 4u * 27);
}

}  // namespace
