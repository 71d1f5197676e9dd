// The drawing's fast paths against plain models: images packed eight pixels at a time at every
// alignment, fills that notice a single differing pixel anywhere in a run, and shapes drawn
// again from what was found for them before. Each drawing must touch the pixels a pixel-by-pixel
// drawing would, cost the machine time of those pixels, and mark the screen changed exactly when
// a pixel changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/graphics.h"
#include "support/support.h"

namespace {

std::uint8_t& at(int x, int y) {
  return machine::state().video.pixels[static_cast<std::size_t>(y) * machine::kWidth + x];
}

// Pixels the drawing has been charged for so far.
std::int64_t charged() {
  return (machine::core().machine_us * 1000 + machine::core().pixel_ns) / machine::cost::kPixelNs;
}

std::uint64_t changes() { return machine::state().video.changes; }

void pattern(int seed) {
  auto& p = machine::state().video.pixels;
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 7 + i / 13 + seed) % 16);
}

bool on_screen(int x, int y) {
  return x >= 0 && x < machine::kWidth && y >= 0 && y < machine::state().video.height;
}

class GraphicsPaths : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::fresh_machine(); }
};

// Lefts at both parities, off the left edge, and running off the right edge; widths around the
// eight-pixel step.
constexpr int kLefts[] = {-9, -3, -2, 0, 1, 6, 627, 633, 636};
constexpr int kWidths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31};

TEST_F(GraphicsPaths, ImagesPackAndUnpackAtEveryAlignment) {
  for (const int left : kLefts)
    for (const int w : kWidths)
      for (const int top : {10, 477}) {  // within the rows, or running off the last row
        SCOPED_TRACE(testing::Message() << "left " << left << " width " << w << " top " << top);
        pattern(left + w + top);
        const int bottom = top + 4;
        // Whatever the buffer held before is overwritten.
        std::vector<std::uint8_t> img(imagesize(left, top, left + w - 1, bottom), 0xAB);
        const auto before = charged();
        getimage(left, top, left + w - 1, bottom, img.data());
        int visible = 0;
        const unsigned rb = (w + 1) / 2;
        for (int r = 0; r <= bottom - top; ++r)
          for (int c = 0; c < w; ++c) {
            const int x = left + c, y = top + r;
            const int want = on_screen(x, y) ? at(x, y) : 0;
            visible += on_screen(x, y);
            const std::uint8_t b = img[4 + r * rb + c / 2];
            ASSERT_EQ(c & 1 ? b & 15 : b >> 4, want) << c << "," << r;
          }
        EXPECT_EQ(charged() - before, visible);

        // Put back at another alignment on another pattern: the box takes the image, the rest
        // stays.
        for (const int to : kLefts) {
          pattern(3 * to);
          const auto screen = machine::state().video.pixels;
          const auto t0 = charged();
          const auto c0 = changes();
          putimage(to, 100, img.data(), COPY_PUT);
          int touched = 0;
          bool differed = false;
          for (int y = 99; y <= 106; ++y)
            for (int x = 0; x < machine::kWidth; ++x) {
              const int c = x - to, r = y - 100;
              const bool inside = c >= 0 && c < w && r >= 0 && r <= bottom - top;
              const std::uint8_t b = inside ? img[4 + r * rb + c / 2] : 0;
              const int want = inside ? (c & 1 ? b & 15 : b >> 4) : screen[y * machine::kWidth + x];
              touched += inside;
              differed |= want != screen[y * machine::kWidth + x];
              ASSERT_EQ(at(x, y), want) << "put at " << to << ": " << x << "," << y;
            }
          EXPECT_EQ(charged() - t0, touched) << "put at " << to;
          EXPECT_EQ(changes() - c0, differed ? 1u : 0u) << "put at " << to;
          const auto c1 = changes();
          putimage(to, 100, img.data(), COPY_PUT);  // the same again changes nothing
          EXPECT_EQ(changes(), c1) << "put at " << to;
        }
      }
}

TEST_F(GraphicsPaths, FillsNoticeOneDifferingPixelAnywhere) {
  setfillstyle(SOLID_FILL, 6);
  for (const int w : {1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 17, 40, 63, 64, 65, 100, 640})
    for (const int rows : {1, 3}) {
      const int left = w == 640 ? 0 : 37, top = 200;
      bar(left, top, left + w - 1, top + rows - 1);
      // Drawn again over itself: costs its pixels, changes nothing.
      auto c0 = changes();
      auto t0 = charged();
      bar(left, top, left + w - 1, top + rows - 1);
      EXPECT_EQ(changes(), c0) << w << "x" << rows;
      EXPECT_EQ(charged() - t0, w * rows) << w << "x" << rows;
      // One pixel different, at each end and in the middle of the last row: noticed.
      for (const int c : {0, w / 2, w - 1}) {
        at(left + c, top + rows - 1) = 2;
        c0 = changes();
        bar(left, top, left + w - 1, top + rows - 1);
        EXPECT_EQ(changes(), c0 + 1) << w << "x" << rows << " at " << c;
        EXPECT_EQ(at(left + c, top + rows - 1), 6);
      }
      // Nothing outside the bar is touched.
      if (w < 640) {
        EXPECT_NE(at(left - 1, top), 6);
        EXPECT_NE(at(left + w, top), 6);
      }
      EXPECT_NE(at(left, top - 1), 6);
      EXPECT_NE(at(left, top + rows), 6);
      machine::state().video.pixels.fill(0);
    }
}

// What a drawing leaves on a cleared screen: colour per pixel.
std::vector<std::uint8_t> drawn(void (*draw)()) {
  machine::state().video.pixels.fill(0);
  draw();
  const auto& p = machine::state().video.pixels;
  return {p.begin(), p.end()};
}

int painted(const std::vector<std::uint8_t>& p) {
  int n = 0;
  for (const auto v : p) n += v != 0;
  return n;
}

TEST_F(GraphicsPaths, ShapesDrawnAgainAreTheSameAndKeepTheirDifferences) {
  const auto thin = [] {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(14);
    ellipse(110, 70, 0, 360, 100, 60);
  };
  const auto thick = [] {
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setcolor(14);
    ellipse(110, 70, 0, 360, 100, 60);
  };
  const auto first = drawn(thin);
  const auto wide = drawn(thick);
  EXPECT_GT(painted(wide), painted(first));
  EXPECT_EQ(drawn(thin), first);

  // A sector's pixels are charged once each, in its fill and outline colours, whichever
  // colours it is drawn in; off the screen's edge it is cut, not moved.
  const auto red = [] {
    setcolor(4);
    setfillstyle(SOLID_FILL, 12);
    sector(600, 450, 30, 250, 99, 59);
  };
  const auto t0 = charged();
  const auto a = drawn(red);
  EXPECT_EQ(charged() - t0, painted(a));
  const auto green = [] {
    setcolor(2);
    setfillstyle(SOLID_FILL, 10);
    sector(600, 450, 30, 250, 99, 59);
  };
  const auto b = drawn(green);
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(b[i], a[i] == 4 ? 2 : a[i] == 12 ? 10 : 0) << i;
  const auto left = [] {
    setcolor(4);
    setfillstyle(SOLID_FILL, 12);
    sector(599, 450, 30, 250, 99, 59);
  };
  const auto c = drawn(left);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x + 1 < machine::kWidth; ++x)
      ASSERT_EQ(c[y * machine::kWidth + x], a[y * machine::kWidth + x + 1]) << x << "," << y;

  // The shorter mode cuts the same shape at its last row.
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  const auto t1 = charged();
  const auto d = drawn(red);
  EXPECT_EQ(charged() - t1, painted(d));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < machine::kWidth; ++x)
      ASSERT_EQ(d[y * machine::kWidth + x], y < 350 ? a[y * machine::kWidth + x] : 0) << x << "," << y;
}

TEST_F(GraphicsPaths, PutpixelChargesAndMarksOnlyWhatItTouches) {
  const auto t0 = charged();
  const auto c0 = changes();
  putpixel(-1, 5, 3);
  putpixel(640, 5, 3);
  putpixel(5, -1, 3);
  putpixel(5, 480, 3);
  EXPECT_EQ(charged(), t0);
  EXPECT_EQ(changes(), c0);
  putpixel(5, 5, 19);  // colours are taken modulo 16
  EXPECT_EQ(at(5, 5), 3);
  EXPECT_EQ(changes(), c0 + 1);
  putpixel(5, 5, 3);
  EXPECT_EQ(changes(), c0 + 1);
  EXPECT_EQ(charged() - t0, 2);
}

}  // namespace
