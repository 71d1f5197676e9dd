// The scaler against the way it first worked, kept here as the model: a window pixel at a time,
// its two taps of each axis worked out and blended with a branch for the pixels that blend
// nothing. The scaler that does whole rows must give the same window, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/picture.h"

namespace {

using namespace machine;

struct ModelTap {
  int i;
  std::uint32_t w;
};

// The picture scaled up by the largest whole number that fits, then smoothly to `n`.
std::vector<ModelTap> model_taps(int n, int src) {
  std::vector<ModelTap> out(n);
  const int k = std::max(1, n / src);
  const double region = 0.5 - 0.5 / k;
  for (int i = 0; i < n; ++i) {
    const double texel = (i + 0.5) * src / n;
    const double whole = std::floor(texel);
    const double centre = texel - whole - 0.5;
    const double f = (centre - std::clamp(centre, -region, region)) * k + 0.5;
    const double pos = std::clamp(whole + f - 0.5, 0.0, static_cast<double>(src - 1));
    int i0 = static_cast<int>(std::floor(pos));
    int w = static_cast<int>(std::lround((pos - i0) * 256));
    if (w >= 256) ++i0, w = 0;
    if (i0 >= src - 1) i0 = src - 1, w = 0;
    out[i] = {i0, static_cast<std::uint32_t>(w)};
  }
  return out;
}

std::uint32_t model_blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  if (w == 0 || a == b) return a;
  const std::uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
  const std::uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// The whole window: black bars around the picture's area (the scaler's x, y, w, h).
std::vector<std::uint32_t> model_window(const Scaler& s, const Frame& f) {
  std::vector<std::uint32_t> win(static_cast<std::size_t>(s.win_w) * s.win_h, 0);
  const auto cols = model_taps(s.w, f.width), rows = model_taps(s.h, f.height);
  const auto px = [&f](int x, int y) { return f.colour(static_cast<std::size_t>(y) * f.width + x); };
  const auto across = [&](int y, const ModelTap& c) {
    return model_blend(px(c.i, y), c.w ? px(c.i + 1, y) : 0, c.w);
  };
  for (int j = 0; j < s.h; ++j)
    for (int i = 0; i < s.w; ++i) {
      const ModelTap r = rows[j], c = cols[i];
      const std::uint32_t top = across(r.i, c);
      win[static_cast<std::size_t>(s.y + j) * s.win_w + s.x + i] =
          r.w ? model_blend(top, across(r.i + 1, c), r.w) : top;
    }
  return win;
}

// A frame of random pixels in a random palette, or of runs of one colour (where blending two
// equal pixels must give that colour); 640 wide unless told.
Frame random_frame(int height, unsigned seed, bool runs, int width = kWidth) {
  std::mt19937 rng(seed);
  Frame f;
  f.width = width;
  f.height = height;
  f.pixels.resize(static_cast<std::size_t>(width) * height);
  f.changed.assign(height, 1);
  for (auto& c : f.colours) c = rng() & 0xFFFFFF;
  f.colours[0] = 0;
  f.colours[15] = 0xFFFFFF;
  std::uint8_t p = 0;
  for (std::size_t i = 0; i < f.pixels.size(); ++i) {
    if (!runs || rng() % 9 == 0) p = static_cast<std::uint8_t>(rng() % 16);
    f.pixels[i] = p;
  }
  return f;
}

// Where the window differs from the model's, if it does.
std::string first_difference(const std::vector<std::uint32_t>& win, const std::vector<std::uint32_t>& want,
                             int win_w) {
  const auto diff = std::mismatch(win.begin(), win.end(), want.begin());
  if (diff.first == win.end()) return "";
  const auto at = diff.first - win.begin();
  return "pixel " + std::to_string(at % win_w) + ", " + std::to_string(at / win_w);
}

TEST(ScalerModel, WholeFramesAreTheModelsAtEverySize) {
  const struct {
    int w, h, rows, cols = kWidth;
  } sizes[] = {
      {1440, 1080, 480},  {2880, 2160, 480},                       // 2.25 and 4.5 times
      {1440, 1080, 350},  {2880, 2160, 400},                       // the modes stretched to 4:3
      {1366, 768, 480},   {1500, 1125, 480},  {1301, 1041, 480},   // bars; odd sizes
      {1280, 960, 480},   {1920, 1440, 480},  {640, 480, 480},     // whole scales
      {800, 600, 480},    {400, 300, 480},    {33, 25, 400},       // less than 2; smaller
      {5, 4, 480},        {640, 480, 48, 64}, {700, 525, 48, 64},  // tiny; 10 and 10.9 times
      {1000, 750, 8, 10}, {13, 11, 8, 10},                         // 10 wide: 100 and 1.3 times
  };
  unsigned seed = 1;
  for (const auto& z : sizes)
    for (bool runs : {false, true}) {
      const Frame f = random_frame(z.rows, seed++, runs, z.cols);
      const Scaler s(z.w, z.h, z.cols, z.rows);
      std::vector<std::uint32_t> win(static_cast<std::size_t>(z.w) * z.h, 0xABCDEF);
      s.scale(f, win.data(), z.w, true);
      EXPECT_EQ(first_difference(win, model_window(s, f), z.w), "")
          << z.w << " x " << z.h << " of " << z.cols << " x " << z.rows << (runs ? " (runs)" : "");
    }
}

// A frame that changed in a few rows and columns, scaled over the window of the frame before:
// the whole window is then the model's of the new frame. Twice, a few areas and then many.
TEST(ScalerModel, ChangedRowsAndColumnsGiveTheModelsWindow) {
  const struct {
    int w, h, rows, cols = kWidth;
  } sizes[] = {
      {1440, 1080, 480}, {2880, 2160, 480},  {1366, 768, 480},   {1301, 1041, 480}, {1500, 1125, 480},
      {1280, 960, 480},  {1920, 1440, 480},  {640, 480, 480},    {400, 300, 480},   {1440, 1080, 350},
      {2880, 2160, 400}, {700, 525, 48, 64}, {640, 480, 48, 64},
  };
  for (const auto& z : sizes) {
    Frame f = random_frame(z.rows, 40, true, z.cols);
    const Scaler s(z.w, z.h, z.cols, z.rows);
    std::vector<std::uint32_t> win(static_cast<std::size_t>(z.w) * z.h);
    s.scale(f, win.data(), z.w, true);
    f.all_changed = false;
    const int rows = z.rows, cols = z.cols;
    using Area = std::array<int, 4>;  // rows [y0, y1), columns [x0, x1)
    const std::vector<Area> few = {
        {0, 1, 0, 5}, {rows / 2, rows / 2 + 1, cols / 2, cols / 2 + 1}, {rows - 1, rows, cols - 3, cols}};
    // Among many: two rows next to each other changed in columns apart, which a window row
    // between them blends.
    const std::vector<Area> many = {{0, 3, 0, 9},
                                    {rows / 5, rows / 5 + 1, cols / 2 - 3, cols / 2 - 2},
                                    {rows / 3, rows / 3 + rows / 8, cols * 15 / 16, cols},
                                    {rows * 3 / 4, rows * 3 / 4 + 1, 2, 6},
                                    {rows * 3 / 4 + 1, rows * 3 / 4 + 2, cols / 4, cols / 4 + 7},
                                    {rows - 1, rows, 1, cols - 1}};
    std::mt19937 rng(41);
    for (const auto& areas : {few, many}) {
      f.changed.assign(rows, 0);
      f.columns.assign(rows, {0, 0});
      for (const auto& [y0, y1, x0, x1] : areas)
        for (int y = y0; y < y1; ++y) {
          f.changed[y] = 1;
          f.columns[y] = {static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(x1)};
          for (int x = x0; x < x1; ++x) f.pixels[static_cast<std::size_t>(y) * cols + x] = rng() % 16;
        }
      s.scale(f, win.data(), z.w, false);
      EXPECT_EQ(first_difference(win, model_window(s, f), z.w), "")
          << z.w << " x " << z.h << " of " << cols << " x " << rows << " after " << areas.size() << " areas";
    }
  }
}

// The scaler keeps its table of blends while the colours stay: new colours, as in each step of
// a fade, are scaled in the new colours.
TEST(ScalerModel, NewColoursAreBlendedAnew) {
  for (const auto& [ww, wh] : {std::pair{1440, 1080}, std::pair{1301, 1041}, std::pair{640, 480}}) {
    Frame f = random_frame(480, 50, true);
    const Scaler s(ww, wh, kWidth, 480);
    std::vector<std::uint32_t> win(static_cast<std::size_t>(ww) * wh);
    s.scale(f, win.data(), ww, true);
    for (auto& c : f.colours) c ^= 0x102030;
    s.scale(f, win.data(), ww, true);
    EXPECT_EQ(first_difference(win, model_window(s, f), ww), "") << ww << " x " << wh;
  }
}

}  // namespace
