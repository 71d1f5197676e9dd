// The drawing library: bars, lines, ellipses and sectors, polygons, text placement, images and
// colour registers, as the game's screens rely on them.
#include "platform/dos/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/machine.h"
#include "platform/dos/angles.h"
#include "platform/dos/fonts.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"

namespace {

int px(int x, int y) {
  return machine::state().video.pixels[static_cast<std::size_t>(y) * machine::kWidth + x];
}

int count(int colour) {
  const auto& p = machine::state().video.pixels;
  return static_cast<int>(std::count(p.begin(), p.end(), static_cast<std::uint8_t>(colour)));
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};

// Bounding box of the pixels that are not 0.
Box painted() {
  Box b;
  for (int y = 0; y < machine::state().video.height; ++y)
    for (int x = 0; x < machine::kWidth; ++x)
      if (px(x, y)) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

void clear() { machine::state().video.pixels.fill(0); }

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::fresh_machine(); }
};

TEST_F(Graphics, BarCoversBothCornersNormalisesAndClips) {
  struct Case {
    int l, t, r, b;
    Box want;
    int pixels;
  } cases[] = {
      {10, 20, 12, 25, {10, 20, 12, 25}, 3 * 6},
      {12, 25, 10, 20, {10, 20, 12, 25}, 3 * 6},  // swapped corners
      {5, 5, 5, 5, {5, 5, 5, 5}, 1},
      {-5, -3, 2, 1, {0, 0, 2, 1}, 3 * 2},                  // off the top-left
      {630, 470, 700, 600, {630, 470, 639, 479}, 10 * 10},  // off the bottom-right, no wrap
  };
  setfillstyle(SOLID_FILL, 6);
  setcolor(9);
  for (const auto& c : cases) {
    clear();
    bar(c.l, c.t, c.r, c.b);
    EXPECT_EQ(painted(), c.want) << c.l << "," << c.t;
    EXPECT_EQ(count(6), c.pixels) << c.l << "," << c.t;
    EXPECT_EQ(count(9), 0) << "bar draws no outline";
  }
}

TEST_F(Graphics, LinesIncludeBothEndsAndThickLinesWidenAcross) {
  struct Case {
    int thickness, x1, y1, x2, y2;
    Box want;
    int pixels;
  } cases[] = {
      {NORM_WIDTH, 10, 10, 20, 10, {10, 10, 20, 10}, 11},
      {NORM_WIDTH, 20, 30, 20, 10, {20, 10, 20, 30}, 21},
      {NORM_WIDTH, 0, 0, 9, 9, {0, 0, 9, 9}, 10},
      {NORM_WIDTH, 100, 100, 130, 110, {100, 100, 130, 110}, 31},
      {THICK_WIDTH, 10, 10, 20, 10, {10, 9, 20, 11}, 33},          // rows y-1..y+1
      {THICK_WIDTH, 20, 10, 20, 30, {19, 10, 21, 30}, 63},         // columns x-1..x+1
      {THICK_WIDTH, 100, 100, 130, 110, {100, 99, 130, 111}, 93},  // mostly horizontal: rows
      {THICK_WIDTH, 100, 100, 110, 130, {99, 100, 111, 130}, 93},  // mostly vertical: columns
      {THICK_WIDTH, 630, 0, 639, 0, {630, 0, 639, 1}, 20},         // clipped at the top edge
  };
  setcolor(12);
  for (const auto& c : cases) {
    clear();
    setlinestyle(SOLID_LINE, 0, c.thickness);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(painted(), c.want) << c.x1 << "," << c.y1 << " t" << c.thickness;
    EXPECT_EQ(count(12), c.pixels) << c.x1 << "," << c.y1 << " t" << c.thickness;
  }
}

TEST_F(Graphics, RectangleOutlinesOnly) {
  setcolor(4);
  rectangle(10, 20, 30, 25);
  EXPECT_EQ(painted(), (Box{10, 20, 30, 25}));
  EXPECT_EQ(count(4), 2 * 21 + 2 * 4);
  EXPECT_EQ(px(20, 22), 0);

  clear();
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  rectangle(100, 100, 200, 150);
  EXPECT_EQ(painted(), (Box{99, 99, 201, 151}));
  EXPECT_EQ(count(4), 2 * 103 * 3 + 2 * 47 * 3) << "square corners";
  for (int y : {99, 100, 101, 149, 150, 151}) EXPECT_EQ(px(150, y), 4) << y;
  for (int x : {99, 100, 101, 199, 200, 201}) EXPECT_EQ(px(x, 125), 4) << x;
  EXPECT_EQ(px(150, 102), 0);
  EXPECT_EQ(px(102, 125), 0);
}

std::vector<std::uint8_t> screen() {
  const auto& p = machine::state().video.pixels;
  return {p.begin(), p.end()};
}

// The time part of the penalty disc grows 2 degrees at a time: the steps must give exactly the
// pixels of one sector over the whole angle, and stay inside the disc's outline.
TEST_F(Graphics, SectorsTileWithoutGapsOrSpill) {
  setcolor(4);
  setfillstyle(SOLID_FILL, 4);
  for (int a : {2, 60, 100, 270, 360}) {
    clear();
    sector(110, 70, 90, 90 + a, 99, 59);
    const auto whole = screen();
    clear();
    for (int s = 90; s < 90 + a; s += 2) sector(110, 70, s, s + 2, 99, 59);
    EXPECT_EQ(screen(), whole) << a;
  }
  // The full turn is the filled ellipse, and lies strictly inside the 100 x 60 outline.
  const auto tiled = screen();
  clear();
  fillellipse(110, 70, 99, 59);
  EXPECT_EQ(screen(), tiled);
  setcolor(14);
  ellipse(110, 70, 0, 360, 100, 60);
  EXPECT_EQ(count(4), std::count(tiled.begin(), tiled.end(), 4)) << "the sectors touch the outline";
  // Each row of the sectors lies between outline pixels.
  for (int y = 0; y < 480; ++y) {
    int lo = 640, hi = -1;
    for (int x = 0; x < 640; ++x)
      if (tiled[y * 640 + x]) lo = std::min(lo, x), hi = std::max(hi, x);
    if (hi < 0) continue;
    bool left = false, right = false;
    for (int k = lo; k >= 0 && !left; --k) left = px(k, y) == 14;
    for (int k = hi; k < 640 && !right; ++k) right = px(k, y) == 14;
    EXPECT_TRUE(left && right) << y;
  }

  // The whole disc: no green is left between the sectors and the rim.
  setfillstyle(SOLID_FILL, 2);
  setcolor(2);
  fillellipse(110, 70, 100, 60);
  setfillstyle(SOLID_FILL, 4);
  setcolor(4);
  sector(110, 70, 90, 360, 99, 59);
  sector(110, 70, 0, 90, 99, 59);
  setcolor(14);
  ellipse(110, 70, 0, 360, 100, 60);
  EXPECT_EQ(count(2), 0);
}

// The sectors' edges come from a table: it must be, bit for bit, what the C library computes.
TEST(Angles, QuarterTableIsTheLibrarysCosAndSin) {
  for (int deg = 0; deg < 90; ++deg) {
    volatile double r = deg * (3.14159265358979323846 / 180.0);
    EXPECT_EQ(angles::kQuarter[deg].c, std::cos(r)) << deg;
    EXPECT_EQ(angles::kQuarter[deg].s, std::sin(r)) << deg;
  }
}

TEST_F(Graphics, AnglesRunCounterClockwiseFromThreeOClockOnScreen) {
  setcolor(4);
  setfillstyle(SOLID_FILL, 4);
  sector(100, 100, 90, 180, 30, 20);  // 12 o'clock to 9 o'clock: the upper left
  const Box b = painted();
  EXPECT_EQ(b, (Box{70, 80, 100, 100}));
  EXPECT_EQ(px(90, 92), 4);
  EXPECT_EQ(px(110, 92), 0);
  EXPECT_EQ(px(90, 108), 0);

  clear();
  setcolor(14);
  ellipse(100, 100, 0, 90, 30, 20);  // 3 o'clock to 12 o'clock: the upper right
  EXPECT_EQ(painted(), (Box{100, 80, 130, 100}));

  clear();
  sector(100, 100, 300, 60, 30, 20);  // end below start: through 3 o'clock
  EXPECT_NE(px(125, 100), 0);
  EXPECT_EQ(px(75, 100), 0);
  EXPECT_EQ(px(100, 85), 0);
}

TEST_F(Graphics, FillEllipseCoversTheInsideAndOutlinesInTheColour) {
  setfillstyle(SOLID_FILL, 5);
  bar(0, 0, 639, 479);
  setfillstyle(SOLID_FILL, 2);
  setcolor(14);
  fillellipse(110, 70, 100, 60);
  int outline = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const double u = (x - 110) / 100.0, v = (y - 70) / 60.0;
      if (u * u + v * v < 0.97) {
        EXPECT_EQ(px(x, y), 2) << x << "," << y;
      }
      if (u * u + v * v > 1.03) {
        EXPECT_EQ(px(x, y), 5) << x << "," << y;
      }
      outline += px(x, y) == 14;
    }
  EXPECT_EQ(px(10, 70), 14);
  EXPECT_EQ(px(210, 70), 14);
  EXPECT_EQ(px(110, 10), 14);
  EXPECT_EQ(px(110, 130), 14);
  EXPECT_GT(outline, 400);
  EXPECT_LT(outline, 700);  // a thin ring

  // Partly off screen: clipped, not wrapped.
  clear();
  fillellipse(5, 5, 20, 10);
  EXPECT_EQ(px(639, 5), 0);
  EXPECT_EQ(px(639, 4), 0);
  EXPECT_EQ(px(0, 0), 2);
}

TEST_F(Graphics, ImagesComeBackExactly) {
  auto& v = machine::state().video;
  for (std::size_t i = 0; i < v.pixels.size(); ++i)
    v.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  const auto before = screen();

  // A strip of the full width and a quarter of the height plus one, as the saved areas take.
  const unsigned size = imagesize(0, 0, 640, 120);
  EXPECT_LT(size, 65536u);
  std::vector<std::uint8_t> strip(size);
  getimage(0, 0, 640, 120, strip.data());
  setfillstyle(SOLID_FILL, 0);
  bar(0, 0, 639, 479);
  putimage(0, 0, strip.data(), COPY_PUT);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(px(x, y), y <= 120 ? before[y * 640 + x] : 0) << x << "," << y;

  // Odd sizes, put back elsewhere; the part outside the screen reads as 0.
  std::copy(before.begin(), before.end(), v.pixels.begin());
  std::vector<std::uint8_t> piece(imagesize(635, 475, 641, 481));
  getimage(635, 475, 641, 481, piece.data());
  clear();
  putimage(100, 200, piece.data(), COPY_PUT);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const int want = (635 + c < 640 && 475 + r < 480) ? before[(475 + r) * 640 + 635 + c] : 0;
      EXPECT_EQ(px(100 + c, 200 + r), want) << c << "," << r;
    }
  EXPECT_EQ(px(107, 200), 0);
  EXPECT_EQ(px(100, 207), 0);

  // Put back partly off screen: clipped.
  putimage(-3, -3, piece.data(), COPY_PUT);
  EXPECT_EQ(px(0, 0), before[478 * 640 + 638]);
}

TEST_F(Graphics, PaletteRegistersHoldSixBitsAndStartStandard) {
  const auto& v = machine::state().video;
  auto reg = [&](int index) {
    const auto* d = v.dac[kPaletteRegister[index]];
    return std::vector<int>{d[0], d[1], d[2]};
  };
  EXPECT_EQ(reg(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(reg(1), (std::vector<int>{0, 0, 42}));
  EXPECT_EQ(reg(6), (std::vector<int>{42, 21, 0}));
  EXPECT_EQ(reg(7), (std::vector<int>{42, 42, 42}));
  EXPECT_EQ(reg(8), (std::vector<int>{21, 21, 21}));
  EXPECT_EQ(reg(12), (std::vector<int>{63, 21, 21}));
  EXPECT_EQ(reg(14), (std::vector<int>{63, 63, 21}));
  EXPECT_EQ(reg(15), (std::vector<int>{63, 63, 63}));

  const auto changes = v.changes;
  setrgbpalette(62, 70, 63, 1);  // 70 keeps its low six bits
  EXPECT_EQ(reg(14), (std::vector<int>{6, 63, 1}));
  EXPECT_GT(v.changes, changes);
}

// Where the painted pixels of a text fall, for one style and justification.
Box text_at(int font, int size, int h, int vtext, const char* s, int x, int y) {
  clear();
  settextstyle(font, HORIZ_DIR, size);
  settextjustify(h, vtext);
  outtextxy(x, y, s);
  return painted();
}

TEST_F(Graphics, TextIsPlacedByItsBox) {
  setcolor(15);
  for (int font : {DEFAULT_FONT, SANS_SERIF_FONT})
    for (int size = 1; size <= 4; ++size) {
      const char* s = "HIH";
      settextstyle(font, HORIZ_DIR, size);
      const int w = textwidth(s), h = textheight(s);
      if (font == DEFAULT_FONT) {
        EXPECT_EQ(w, 24 * size);
        EXPECT_EQ(h, 8 * size);
      }
      const Box lt = text_at(font, size, LEFT_TEXT, TOP_TEXT, s, 300, 200);
      // The ink lies inside the box: the cell for the bitmap font; from the capitals' top down
      // to the base line for the stroked one.
      EXPECT_GE(lt.left, 300);
      EXPECT_LT(lt.right, 300 + w);
      if (font == DEFAULT_FONT) {
        EXPECT_GE(lt.top, 200);
        EXPECT_LT(lt.bottom, 200 + h);
      } else {
        EXPECT_EQ(lt.top, 200) << "capitals start at y";
        EXPECT_EQ(lt.bottom, 200 + h) << "H stands on the base line";
      }
      struct Just {
        int h, v, dx, dy;
      } justs[] = {
          {CENTER_TEXT, CENTER_TEXT, -w / 2, -h / 2},
          {RIGHT_TEXT, TOP_TEXT, -w, 0},
          {LEFT_TEXT, BOTTOM_TEXT, 0, font == DEFAULT_FONT ? -h + 1 : -h},
      };
      for (const auto& j : justs) {
        const Box b = text_at(font, size, j.h, j.v, s, 300, 200);
        EXPECT_EQ(b, (Box{lt.left + j.dx, lt.top + j.dy, lt.right + j.dx, lt.bottom + j.dy}))
            << "font " << font << " size " << size << " just " << j.h << "/" << j.v;
      }
    }
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  EXPECT_EQ(textwidth("W"), 20);
  EXPECT_EQ(textwidth("W W"), 52);
}

TEST_F(Graphics, BitmapTextScalesDotsAndClipsAtBothEdges) {
  // 100 characters centred on the screen: 800 pixels, so 80 are cut off on each side.
  std::string s;
  for (int i = 0; i < 100; ++i) s += static_cast<char>('A' + i % 26);
  s[3] = static_cast<char>(0x80);  // Ç, an upper code page 850 byte
  setcolor(11);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(320, 100, s.c_str());
  const int left = 320 - 400, top = 96;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      int want = 0;
      if (y >= top && y < top + 8) {
        const auto code = static_cast<std::uint8_t>(s[(x - left) / 8]);
        want = (fonts::bitmap8(code)[y - top] & (0x80 >> ((x - left) % 8))) ? 11 : 0;
      }
      ASSERT_EQ(px(x, y), want) << x << "," << y;
    }

  // Size 3: every dot is 3 x 3.
  clear();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  outtextxy(10, 10, "\x80");
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool dot = fonts::bitmap8(0x80)[y / 3] & (0x80 >> (x / 3));
      ASSERT_EQ(px(10 + x, 10 + y), dot ? 11 : 0) << x << "," << y;
    }
}

TEST_F(Graphics, StrokedTextWiderThanTheScreenIsCutAtBothEnds) {
  std::string s(60, 'W');
  setcolor(15);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  ASSERT_GT(textwidth(s.c_str()), 640);
  outtextxy(320, 150, s.c_str());
  const Box b = painted();
  EXPECT_LT(b.left, 10);
  EXPECT_GT(b.right, 629);
  EXPECT_GT(b.top, 130);
  EXPECT_LT(b.bottom, 170);
}

TEST_F(Graphics, PolygonsFillTheInsideAndOutline) {
  const int tri[] = {100, 100, 200, 100, 150, 150};
  setfillstyle(SOLID_FILL, 15);
  setcolor(15);
  fillpoly(3, tri);
  EXPECT_EQ(painted(), (Box{100, 100, 200, 150}));
  EXPECT_EQ(px(150, 120), 15);
  EXPECT_EQ(px(150, 149), 15);
  EXPECT_EQ(px(105, 120), 0);
  // Every row is one unbroken run: no hole between the fill and the outline.
  for (int y = 100; y <= 150; ++y) {
    int runs = 0;
    for (int x = 95; x <= 205; ++x) runs += px(x, y) && !px(x - 1, y);
    EXPECT_EQ(runs, 1) << y;
  }

  clear();
  setcolor(4);
  drawpoly(3, tri);  // open: no closing edge back to the start
  EXPECT_EQ(px(150, 100), 4);
  EXPECT_EQ(px(125, 125), 0);
  EXPECT_EQ(px(175, 125), 4);
}

TEST_F(Graphics, InitgraphOpensAndClosesModes) {
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(graphresult(), grOk);
  closegraph();
  EXPECT_EQ(machine::state().video.mode, machine::Mode::Text);

  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(getmaxy(), 349);
  setfillstyle(SOLID_FILL, 3);
  bar(0, 340, 10, 400);
  EXPECT_EQ(painted(), (Box{0, 340, 10, 349}));
  EXPECT_EQ(px(0, 350), 0);
}

struct NoScreen : testing_support::TestHost {
  bool open_display() override { return false; }
};

TEST(GraphicsStart, NoScreenGivesNegativeDriver) {
  machine::reset();
  machine::install(std::make_unique<NoScreen>());
  EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
  EXPECT_GE(registerbgifont(sansserif_font), 0);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_EQ(machine::state().video.mode, machine::Mode::Text);
}

}  // namespace
