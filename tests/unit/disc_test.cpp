// Ellipses, arcs and sectors with the ellipse's own angle: every slice of the penalty disc of the
// same degrees has the same share of it, and the row-by-row drawing gives exactly the pixels of
// the rule taken one pixel at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/machine.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"

namespace {

using Screen = std::vector<std::uint8_t>;

int count(int colour) {
  const auto& p = machine::state().video.pixels;
  return static_cast<int>(std::count(p.begin(), p.end(), static_cast<std::uint8_t>(colour)));
}

bool same(const Screen& want) {
  const auto& p = machine::state().video.pixels;
  return std::equal(p.begin(), p.end(), want.begin());
}

void clear() { machine::state().video.pixels.fill(0); }

// --- The rule, pixel by pixel ------------------------------------------------------------------

bool inside(int dx, int dy, int a, int b) {
  if (a < 0 || b < 0) return false;
  const std::int64_t a2 = std::int64_t{2 * a + 1} * (2 * a + 1), b2 = std::int64_t{2 * b + 1} * (2 * b + 1);
  return 4 * std::int64_t{dx} * dx * b2 + 4 * std::int64_t{dy} * dy * a2 <= a2 * b2;
}

bool rim(int dx, int dy, int a, int b) {
  return inside(dx, dy, a, b) &&
         (!inside(dx, dy, a - 1, b - 1) || !inside(dx + 1, dy, a, b) || !inside(dx - 1, dy, a, b) ||
          !inside(dx, dy + 1, a, b) || !inside(dx, dy - 1, a, b));
}

// The parameter t of the offset, in degrees 0..360: (dx, -dy) = s (a cos t, b sin t). Exact on
// the axes and the diagonals of the parameter's plane.
double parameter(int dx, int dy, int a, int b) {
  const double x = static_cast<double>(dx) * std::max(b, 1), y = -static_cast<double>(dy) * std::max(a, 1);
  if (x == 0) return y >= 0 ? 90 : 270;
  if (y == 0) return x > 0 ? 0 : 180;
  if (x == y) return x > 0 ? 45 : 225;
  if (x == -y) return x < 0 ? 135 : 315;
  const double t = std::atan2(y, x) * (180 / std::numbers::pi);
  return t < 0 ? t + 360 : t;
}

// The parameter of every offset of an ellipse's box and one pixel around it, and which offsets
// are inside and on the outline, worked out once.
struct Angles {
  int a, b;
  std::vector<double> t;
  std::vector<char> in, edge;
  Angles(int ra, int rb) : a(ra), b(rb) {
    for (int dy = -b - 1; dy <= b + 1; ++dy)
      for (int dx = -a - 1; dx <= a + 1; ++dx) {
        t.push_back(parameter(dx, dy, a, b));
        in.push_back(inside(dx, dy, a, b));
        edge.push_back(rim(dx, dy, a, b));
      }
  }
  std::size_t index(int dx, int dy) const {
    return static_cast<std::size_t>(dy + b + 1) * static_cast<std::size_t>(2 * a + 3) +
           static_cast<std::size_t>(dx + a + 1);
  }
  double at(int dx, int dy) const { return t[index(dx, dy)]; }
  bool inside_at(int dx, int dy) const { return in[index(dx, dy)]; }
  bool rim_at(int dx, int dy) const { return edge[index(dx, dy)]; }
};

struct Wedge {
  const Angles& angles;
  int start, span;
  Wedge(const Angles& an, int st, int end) : angles(an) {
    if (end < st) end += 360;
    span = end - st;
    start = ((st % 360) + 360) % 360;
  }
  bool contains(int dx, int dy) const {
    if (span >= 360 || (dx == 0 && dy == 0)) return true;
    const double t = angles.at(dx, dy);
    return (t >= start && t <= start + span) || (t + 360 >= start && t + 360 <= start + span);
  }
};

void put(Screen& s, int x, int y, int c) {
  if (x >= 0 && x < 640 && y >= 0 && y < 480)
    s[static_cast<std::size_t>(y) * 640 + x] = static_cast<std::uint8_t>(c);
}

void slow_sector(Screen& s, int x, int y, const Wedge& w, int fill, int outline) {
  const int a = w.angles.a, b = w.angles.b;
  for (int dy = -b; dy <= b; ++dy)
    for (int dx = -a; dx <= a; ++dx) {
      if (!w.angles.inside_at(dx, dy) || !w.contains(dx, dy)) continue;
      const bool edge = !w.contains(dx + 1, dy) || !w.contains(dx - 1, dy) || !w.contains(dx, dy + 1) ||
                        !w.contains(dx, dy - 1);
      put(s, x + dx, y + dy, w.angles.rim_at(dx, dy) || edge ? outline : fill);
    }
}

void slow_arc(Screen& s, int x, int y, const Wedge& w, int c, bool thick) {
  const int a = w.angles.a, b = w.angles.b;
  const std::int64_t a2 = std::int64_t{2 * a + 1} * (2 * a + 1), b2 = std::int64_t{2 * b + 1} * (2 * b + 1);
  for (int dy = -b; dy <= b; ++dy)
    for (int dx = -a; dx <= a; ++dx) {
      if (!w.angles.rim_at(dx, dy) || !w.contains(dx, dy)) continue;
      put(s, x + dx, y + dy, c);
      if (!thick) continue;
      if (std::llabs(dy * a2) >= std::llabs(dx * b2)) {
        put(s, x + dx, y + dy - 1, c);
        put(s, x + dx, y + dy + 1, c);
      } else {
        put(s, x + dx - 1, y + dy, c);
        put(s, x + dx + 1, y + dy, c);
      }
    }
}

class Disc : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::fresh_machine(); }
};

// Pixels of sector(110, 70, from, to, 99, 59) alone: the slices of the penalty disc.
int slice(int from, int to) {
  clear();
  sector(110, 70, from, to, 99, 59);
  return count(4);
}

// A wrong letter adds 36 degrees to the disc: wherever the slice lies, it is a tenth of the disc.
// A slice's edges are shared with its neighbours, so the pixels on them count half (on 0 and 180
// degrees an edge is a whole row of the disc). Where an edge runs close along a line of pixels,
// they all fall on one side: 121 degrees is 0.2 degrees from the pixel diagonal, and the slice
// from 85 has 22 pixels more than a tenth.
TEST_F(Disc, ThirtySixDegreesAreATenthWhereverTheyLie) {
  setfillstyle(SOLID_FILL, 4);
  setcolor(4);
  const double tenth = slice(0, 360) / 10.0;
  struct Case {
    int from;
    double within;
  } cases[] = {{0, 7},   {36, 7},  {72, 7},  {108, 7}, {144, 7}, {180, 7}, {216, 7},
               {252, 7}, {288, 7}, {324, 7}, {10, 7},  {170, 7}, {300, 7}, {85, 25}};
  for (const auto& c : cases) {
    const double edges = (slice(c.from, c.from) + slice(c.from + 36, c.from + 36)) / 2.0;
    EXPECT_NEAR(slice(c.from, c.from + 36) - edges, tenth, c.within) << c.from;
  }
}

// The fast drawing against the rule pixel by pixel: the disc's sectors at many positions, other
// sizes, degenerate and clipped shapes, thin and thick arcs.
TEST_F(Disc, RowsGiveThePixelsOfTheRule) {
  struct Shape {
    int x, y, a, b;
  } shapes[] = {{110, 70, 99, 59},  {110, 70, 100, 60},  {320, 240, 7, 30}, {5, 5, 20, 10},
                {630, 475, 40, 25}, {300, 200, 0, 6},    {300, 200, 6, 0},  {300, 200, 0, 0},
                {200, 200, 1, 1},   {400, 300, 300, 200}};
  const int spans[] = {0, 1, 2, 36, 89, 90, 135, 179, 180, 181, 270, 359, 360, -20};
  int cases = 0;
  Screen want(640 * 480);
  for (const auto& sh : shapes) {
    const Angles angles(sh.a, sh.b);
    for (int st = -45; st<400; st += sh.a> 50 ? 17 : 41)
      for (int sp : spans) {
        const int end = st + sp;
        const Wedge w(angles, st, end);
        std::fill(want.begin(), want.end(), 0);
        clear();
        setfillstyle(SOLID_FILL, 2);
        setcolor(14);
        sector(sh.x, sh.y, st, end, sh.a, sh.b);
        slow_sector(want, sh.x, sh.y, w, 2, 14);
        ASSERT_TRUE(same(want)) << "sector " << sh.x << "," << sh.y << " " << sh.a << "x" << sh.b << " " << st
                                << ".." << end;
        for (int thickness : {NORM_WIDTH, THICK_WIDTH}) {
          std::fill(want.begin(), want.end(), 0);
          clear();
          setlinestyle(SOLID_LINE, 0, thickness);
          ellipse(sh.x, sh.y, st, end, sh.a, sh.b);
          slow_arc(want, sh.x, sh.y, w, 14, thickness == THICK_WIDTH);
          ASSERT_TRUE(same(want)) << "arc " << sh.x << "," << sh.y << " " << sh.a << "x" << sh.b << " " << st
                                  << ".." << end << " t" << thickness;
        }
        ++cases;
      }
  }
  EXPECT_GT(cases, 1000);
}

}  // namespace
