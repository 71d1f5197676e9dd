// The drawing library on the machine's framebuffer: drawing state, lines, bars, ellipses,
// polygons, text in the two fonts, images and the colour registers.
#include "platform/dos/graphics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/angles.h"
#include "platform/dos/fonts.h"

namespace {

struct DrawState {
  int color = 15;
  int fill_pattern = SOLID_FILL;
  int fill_color = 15;
  int thickness = NORM_WIDTH;
  int font = DEFAULT_FONT;
  int size = 1;
  int horiz = LEFT_TEXT;
  int vert = TOP_TEXT;
  int result = grOk;
};

DrawState g;

// What the operation under way has done: pixels touched (for the machine's time) and whether
// anything seen changed. Each public operation ends with finish().
std::int64_t g_touched = 0;
bool g_changed = false;

// The machine's video state lives as long as the program, so its address is taken once.
machine::Video& g_video = machine::state().video;
machine::Video& video() { return g_video; }

void finish() {
  if (g_changed) ++video().changes;
  const auto n = g_touched;
  g_touched = 0;
  g_changed = false;
  if (n > 0) machine::spend_pixels(n);
}

int fill_colour() { return g.fill_pattern == EMPTY_FILL ? 0 : g.fill_color; }

// Whether any of the n pixels from p differs from b, a word at a time (the last word overlapping
// the one before), stopping at the first difference.
template <typename W>
[[gnu::always_inline]] inline bool differs_words(const std::uint8_t* p, std::size_t n, W all) {
  W w;
  for (std::size_t i = 0; i + sizeof(W) < n; i += sizeof(W)) {
    std::memcpy(&w, p + i, sizeof(W));
    if (w != all) return true;
  }
  std::memcpy(&w, p + n - sizeof(W), sizeof(W));
  return w != all;
}

[[gnu::always_inline]] inline bool differs(const std::uint8_t* p, std::size_t n, std::uint8_t b) {
  if (n >= 8) return differs_words<std::uint64_t>(p, n, 0x0101010101010101ULL * b);
  if (n >= 4) return differs_words<std::uint32_t>(p, n, 0x01010101U * b);
  if (n >= 2) return differs_words<std::uint16_t>(p, n, static_cast<std::uint16_t>(0x0101U * b));
  return *p != b;
}

template <typename W>
[[gnu::always_inline]] inline void store_words(std::uint8_t* p, std::size_t n, W all) {
  for (std::size_t i = 0; i + sizeof(W) < n; i += sizeof(W)) std::memcpy(p + i, &all, sizeof(W));
  std::memcpy(p + n - sizeof(W), &all, sizeof(W));
}

// Sixteen bytes, stored in one go where the machine can.
struct Word16 {
  std::uint64_t lo, hi;
};

// The library's memset, never expanded in place (which would be a slow string instruction for
// the runs of a few words that most rows are).
[[gnu::noinline]] void set_bytes(std::uint8_t* p, std::uint8_t b, std::size_t n) { std::memset(p, b, n); }

// n pixels from p set to b; short runs without a call.
[[gnu::always_inline]] inline void store(std::uint8_t* p, std::size_t n, std::uint8_t b) {
  if (n >= 64)
    set_bytes(p, b, n);
  else if (n >= 16)
    store_words<Word16>(p, n, Word16{0x0101010101010101ULL * b, 0x0101010101010101ULL * b});
  else if (n >= 8)
    store_words<std::uint64_t>(p, n, 0x0101010101010101ULL * b);
  else if (n >= 4)
    store_words<std::uint32_t>(p, n, 0x01010101U * b);
  else if (n >= 2)
    store_words<std::uint16_t>(p, n, static_cast<std::uint16_t>(0x0101U * b));
  else
    *p = b;
}

// Pixels x1..x2 of row y, already within the screen.
[[gnu::always_inline]] inline void fill_run(machine::Video& v, int x1, int x2, int y, std::uint8_t b) {
  auto* p = v.pixels.data() + static_cast<std::size_t>(y) * machine::kWidth + x1;
  const auto n = static_cast<std::size_t>(x2 - x1 + 1);
  g_touched += static_cast<std::int64_t>(n);
  if (!g_changed) g_changed = differs(p, n, b);
  store(p, n, b);
}

void span(int x1, int x2, int y, int c) {
  auto& v = video();
  if (y < 0 || y >= v.height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, machine::kWidth - 1);
  if (x1 > x2) return;
  fill_run(v, x1, x2, y, static_cast<std::uint8_t>(c & 15));
}

void fill_rect(int l, int t, int r, int b, int c) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  auto& v = video();
  t = std::max(t, 0);
  b = std::min(b, v.height - 1);
  l = std::max(l, 0);
  r = std::min(r, machine::kWidth - 1);
  if (l > r) return;
  if (t > b) return;
  const auto colour = static_cast<std::uint8_t>(c & 15);
  const auto n = static_cast<std::size_t>(r - l + 1);
  std::uint8_t* p = v.pixels.data() + static_cast<std::size_t>(t) * machine::kWidth + l;
  g_touched += static_cast<std::int64_t>(n) * (b - t + 1);
  if (n == machine::kWidth) {  // whole rows lie end to end
    const auto all = n * static_cast<std::size_t>(b - t + 1);
    if (!g_changed) g_changed = differs(p, all, colour);
    std::memset(p, colour, all);
    return;
  }
  for (int y = t; y <= b; ++y, p += machine::kWidth) {
    if (!g_changed) g_changed = differs(p, n, colour);
    store(p, n, colour);
  }
}

// Bresenham's walk from (x, y) to (xe, ye), both ends included: f(x, y) for each pixel.
template <class F>
[[gnu::always_inline]] inline void walk_line(int x, int y, int xe, int ye, F f) {
  const int dx = std::abs(xe - x), dy = std::abs(ye - y);
  const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
  int err = dx - dy;
  for (;;) {
    f(x, y);
    if (x == xe && y == ye) return;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

// Bresenham, both ends included; a thick line repeats it one pixel to each side across its
// main direction. Pixels are written straight into the framebuffer, each clipped on its own.
void draw_line(int x1, int y1, int x2, int y2, int c, int thickness) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool mostly_horizontal = dx >= dy;
  const int reach = thickness == THICK_WIDTH ? 1 : 0;
  if (dy == 0) {  // the same pixels as below, a row at a time (every frame's top and bottom)
    for (int o = -reach; o <= reach; ++o) span(std::min(x1, x2), std::max(x1, x2), y1 + o, c);
    return;
  }
  auto& v = video();
  const int h = v.height;
  std::uint8_t* const px = v.pixels.data();
  const auto colour = static_cast<std::uint8_t>(c & 15);
  std::int64_t touched = 0;
  bool changed = false;
  if (dx == 0) {  // a column, y1 to y2 whichever way it runs
    const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), h - 1);
    for (int o = -reach; o <= reach; ++o) {
      const int x = x1 + o;
      if (x < 0 || x >= machine::kWidth || top > bottom) continue;
      std::uint8_t* p = px + static_cast<std::size_t>(top) * machine::kWidth + x;
      std::uint8_t* const end = p + static_cast<std::size_t>(bottom - top + 1) * machine::kWidth;
      for (std::uint8_t* q = p; !changed && q != end; q += machine::kWidth) changed = *q != colour;
      for (; p != end; p += machine::kWidth) *p = colour;
      touched += bottom - top + 1;
    }
  } else {
    for (int o = -reach; o <= reach; ++o) {
      const int ox = mostly_horizontal ? 0 : o, oy = mostly_horizontal ? o : 0;
      walk_line(x1 + ox, y1 + oy, x2 + ox, y2 + oy, [&](int x, int y) {
        if (static_cast<unsigned>(x) < static_cast<unsigned>(machine::kWidth) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(h)) {
          std::uint8_t& p = px[static_cast<std::size_t>(y) * machine::kWidth + x];
          changed |= p != colour;
          p = colour;
          ++touched;
        }
      });
    }
  }
  g_touched += touched;
  g_changed |= changed;
}

// --- Ellipses ---------------------------------------------------------------------------------
// An ellipse of radii (a, b) is the set of pixel offsets (dx, dy) with
// (dx / (a + 1/2))^2 + (dy / (b + 1/2))^2 <= 1. Its outline is the part of that set that has a
// 4-neighbour outside it or lies outside the ellipse of radii (a - 1, b - 1): a thin closed curve
// that leaves no gap around a filling one pixel smaller (the penalty disc's sectors inside its
// rim). A sector is the part of the set whose angle lies in the wedge; its outline is the arc of
// the ellipse's outline within the wedge and the pixels next to the wedge's edges. Sectors with
// a common bounding angle therefore tile exactly, and everything stays inside the outline.
//
// Angles are the ellipse's own parameter: the angle of (dx, dy) is the t with
// (dx, -dy) = s * (a cos t, b sin t), s >= 0, so that a wedge's share of the ellipse is its share
// of the full turn. Everything is drawn row by row: each row's part of the ellipse, of its
// outline and of the wedge is a few spans, found with integer square roots and, for the wedge,
// with cross products against its two limit directions.

// A row's pixels as up to eight disjoint spans, left to right.
struct Spans {
  int n = 0;
  int lo[8], hi[8];
  void add(int l, int h) {
    if (l > h) return;
    if (n > 0 && l <= hi[n - 1] + 1) {
      hi[n - 1] = std::max(hi[n - 1], h);
      return;
    }
    lo[n] = l;
    hi[n] = h;
    ++n;
  }
};

Spans both(const Spans& p, const Spans& q) {
  Spans r;
  for (int i = 0, j = 0; i < p.n && j < q.n;) {
    r.add(std::max(p.lo[i], q.lo[j]), std::min(p.hi[i], q.hi[j]));
    if (p.hi[i] < q.hi[j])
      ++i;
    else
      ++j;
  }
  return r;
}

Spans one(int l, int h) {
  Spans r;
  r.add(l, h);
  return r;
}

// Pixels of the spans with both row neighbours in them too.
Spans shrunk(const Spans& p) {
  Spans r;
  for (int i = 0; i < p.n; ++i) r.add(p.lo[i] + 1, p.hi[i] - 1);
  return r;
}

struct Quadric {
  std::int64_t a2 = 0, b2 = 0, ab = -1;  // (2a+1)^2, (2b+1)^2, their product; ab < 0: empty
  Quadric(int a, int b) {
    if (a < 0 || b < 0) return;
    a2 = static_cast<std::int64_t>(2 * a + 1) * (2 * a + 1);
    b2 = static_cast<std::int64_t>(2 * b + 1) * (2 * b + 1);
    ab = a2 * b2;
  }
  // The largest |dx| inside on row dy, -1 when the row misses the ellipse.
  int reach(int dy) const {
    const std::int64_t room = ab - static_cast<std::int64_t>(4) * dy * dy * a2;
    if (room < 0) return -1;
    const std::int64_t q = room / (4 * b2);
    auto x = static_cast<std::int64_t>(std::sqrt(static_cast<double>(q)));
    while (x * x > q) --x;
    while ((x + 1) * (x + 1) <= q) ++x;
    return static_cast<int>(x);
  }
};

// Row dy of an ellipse: the pixels inside are |dx| <= full; those of them with |dx| <= core are
// not on the outline.
struct EllipseRow {
  int full = -1, core = -1;
};

std::vector<EllipseRow> ellipse_rows(int a, int b, int dy0, int dy1) {
  const Quadric outer(a, b), inner(a - 1, b - 1);
  std::vector<int> reach(static_cast<std::size_t>(dy1 - dy0 + 3));
  for (int dy = dy0 - 1; dy <= dy1 + 1; ++dy) reach[static_cast<std::size_t>(dy - dy0 + 1)] = outer.reach(dy);
  std::vector<EllipseRow> rows(static_cast<std::size_t>(std::max(dy1 - dy0 + 1, 0)));
  for (int dy = dy0; dy <= dy1; ++dy) {
    const auto k = static_cast<std::size_t>(dy - dy0 + 1);
    auto& r = rows[k - 1];
    r.full = reach[k];
    r.core = std::min({inner.reach(dy), reach[k] - 1, reach[k - 1], reach[k + 1]});
  }
  return rows;
}

// The direction of angle deg in the ellipse's parameter; exact on the axes and the diagonals, so
// that wedges meeting there agree.
struct Direction {
  double c = 1, s = 0;
};

Direction direction(int deg) {
  deg = ((deg % 360) + 360) % 360;
  Direction d;
  const int within = deg % 90;
  if (within == 45) {
    d = {1, 1};
  } else if (within != 0) {
    d = {angles::kQuarter[within].c, angles::kQuarter[within].s};
  }
  // A quarter turn at a time, exactly: (c, s) -> (-s, c).
  for (int k = 0; k < deg / 90; ++k) d = {-d.s, d.c};
  return d;
}

struct Wedge {
  int start = 0;   // 0..359
  int span = 360;  // degrees from start; 360 or more: everything; below 0: only the centre
  Direction from, to;
  Wedge(int st, int end) {
    if (end < st) end += 360;
    span = end - st;
    start = ((st % 360) + 360) % 360;
    from = direction(start);
    to = direction(start + std::clamp(span, 0, 359));
  }
};

// A wedge seen on the rows of one ellipse of radii (a, b). The offset (dx, dy) is the vector
// p = (dx * b, -dy * a) of the parameter's plane (a zero radius counts as 1); the sign of the cross
// product of a limit direction u with p says on which side of u it lies. Along a row the cross
// product changes monotonically with dx, so each side is a run of the row, found by bisection.
struct WedgeRows {
  const Wedge& w;
  double px, py;  // p = (dx * px, dy * py)

  WedgeRows(const Wedge& wedge, int a, int b)
      : w(wedge), px(std::max(b, 1)), py(-static_cast<double>(std::max(a, 1))) {}

  static double cross(const Direction& u, double x, double y) { return u.c * y - u.s * x; }

  // The run of [l, h] where f holds, for an f that holds on one side of some point: where it
  // holds at the ends, then the edge between them by bisection.
  template <typename F>
  static Spans run(int l, int h, F f) {
    const bool fl = f(l), fh = f(h);
    if (fl == fh) return fl ? one(l, h) : Spans{};
    int t = l, u = h;  // f(t) == fl, f(u) == fh
    while (u - t > 1) {
      const int m = t + (u - t) / 2;
      (f(m) == fl ? t : u) = m;
    }
    return fl ? one(l, t) : one(u, h);
  }

  // The run of [l, h] on row dy where sign * cross(u, p) >= 0 (> 0 when strict).
  Spans side(const Direction& u, int dy, int l, int h, int sign, bool strict) const {
    const double y = dy * py;
    return run(l, h, [&](int dx) {
      const double v = sign * cross(u, dx * px, y);
      return strict ? v > 0 : v >= 0;
    });
  }

  // The pixels of row dy within [l, h] that lie in the wedge.
  Spans row(int dy, int l, int h) const {
    if (l > h) return {};
    if (w.span >= 360) return one(l, h);
    if (w.span < 0) return dy == 0 && l <= 0 && 0 <= h ? one(0, 0) : Spans{};
    if (w.span <= 180) {
      Spans r = both(side(w.from, dy, l, h, 1, false), side(w.to, dy, l, h, -1, false));
      if (w.span == 0) {
        // Only the ray, not its opposite: the same side as the direction.
        const double y = dy * py;
        r = both(r, run(l, h, [&](int dx) { return w.from.c * (dx * px) + w.from.s * y >= 0; }));
      }
      return r;
    }
    // More than half a turn: the row minus the open wedge from the end round to the start.
    const Spans out = both(side(w.to, dy, l, h, 1, true), side(w.from, dy, l, h, -1, true));
    Spans r;
    int at = l;
    for (int i = 0; i < out.n; ++i) {
      r.add(at, out.lo[i] - 1);
      at = out.hi[i] + 1;
    }
    r.add(at, h);
    return r;
  }
};

// A shape drawn as runs of rows: each run within the screen, in the outline or the fill colour,
// in the order they are drawn. Runs may overlap (a thick arc's), and each counts all its pixels.
// Four bytes a run, so that the store below holds every shape of a session.
struct Run {
  std::uint32_t at : 19;  // the first pixel's place in the framebuffer
  std::uint32_t n : 12;   // pixels, at most a row
  std::uint32_t fill : 1;
};
static_assert(sizeof(Run) == 4 && machine::kWidth * machine::kMaxHeight <= (1 << 19) &&
              machine::kWidth < (1 << 12));

struct Runs {
  std::vector<Run> runs;
  int height = 0;
  // Pixels x1..x2 of row y, cut to the screen; joined to the last run when it carries on from it
  // along the row.
  void add(int x1, int x2, int y, bool fill) {
    if (y < 0 || y >= height) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, machine::kWidth - 1);
    if (x1 > x2) return;
    const int at = y * machine::kWidth + x1;
    if (!runs.empty()) {
      Run& last = runs.back();
      if (x1 > 0 && (last.fill != 0) == fill && static_cast<int>(last.at + last.n) == at) {
        last.n = static_cast<std::uint32_t>(last.n + x2 - x1 + 1) & 0xfff;
        return;
      }
    }
    runs.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(x2 - x1 + 1), fill ? 1U : 0U});
  }
};

// Arc pixels of the ellipse within the wedge; a thick arc is widened across its local direction.
void arc_runs(int x, int y, const Wedge& w, int a, int b, int thickness, Runs& out) {
  const Quadric q(a, b);
  const WedgeRows wedge(w, a, b);
  const int h = out.height;
  const int dy0 = std::max(-b, -y - 1), dy1 = std::min(b, h - y);
  const int dx0 = std::max(-a, -x - 1), dx1 = std::min(a, machine::kWidth - x);
  if (dy0 > dy1 || dx0 > dx1) return;
  const auto rows = ellipse_rows(a, b, dy0, dy1);
  for (int dy = dy0; dy <= dy1; ++dy) {
    const auto& e = rows[static_cast<std::size_t>(dy - dy0)];
    if (e.full < 0) continue;
    Spans rim;
    if (e.core < 0) {
      rim.add(-e.full, e.full);
    } else {
      rim.add(-e.full, -e.core - 1);
      rim.add(e.core + 1, e.full);
    }
    const Spans on =
        both(both(rim, one(dx0, dx1)), wedge.row(dy, std::max(dx0, -e.full), std::min(dx1, e.full)));
    for (int i = 0; i < on.n; ++i) {
      if (thickness != THICK_WIDTH) {
        out.add(x + on.lo[i], x + on.hi[i], y + dy, false);
        continue;
      }
      for (int dx = on.lo[i]; dx <= on.hi[i]; ++dx) {
        out.add(x + dx, x + dx, y + dy, false);
        const bool across_rows = std::llabs(static_cast<std::int64_t>(dy) * q.a2) >=
                                 std::llabs(static_cast<std::int64_t>(dx) * q.b2);
        if (across_rows) {
          out.add(x + dx, x + dx, y + dy - 1, false);
          out.add(x + dx, x + dx, y + dy + 1, false);
        } else {
          out.add(x + dx - 1, x + dx - 1, y + dy, false);
          out.add(x + dx + 1, x + dx + 1, y + dy, false);
        }
      }
    }
  }
}

void sector_runs(int x, int y, const Wedge& w, int a, int b, Runs& out) {
  const WedgeRows wedge(w, a, b);
  const int h = out.height;
  const int dy0 = std::max(-b, -y), dy1 = std::min(b, h - 1 - y);
  const int dx0 = std::max(-a, -x), dx1 = std::min(a, machine::kWidth - 1 - x);
  if (dy0 > dy1 || dx0 > dx1) return;
  const auto rows = ellipse_rows(a, b, dy0, dy1);
  // The wedge on every row and the rows next to them, one pixel wider than the box: a pixel
  // beside the wedge's edge is outline.
  std::vector<Spans> in_wedge(static_cast<std::size_t>(dy1 - dy0 + 3));
  for (int dy = dy0 - 1; dy <= dy1 + 1; ++dy)
    in_wedge[static_cast<std::size_t>(dy - dy0 + 1)] = wedge.row(dy, dx0 - 1, dx1 + 1);
  for (int dy = dy0; dy <= dy1; ++dy) {
    const auto k = static_cast<std::size_t>(dy - dy0 + 1);
    const auto& e = rows[k - 1];
    if (e.full < 0) continue;
    const Spans in = both(in_wedge[k], one(std::max(dx0, -e.full), std::min(dx1, e.full)));
    const Spans inner =
        both(both(shrunk(in_wedge[k]), both(in_wedge[k - 1], in_wedge[k + 1])), one(-e.core, e.core));
    // Every pixel of `in` once: the inner ones in the fill colour, the others as outline.
    for (int i = 0, j = 0; i < in.n; ++i) {
      int at = in.lo[i];
      for (; j < inner.n && inner.lo[j] <= in.hi[i]; ++j) {
        const int l = std::max(inner.lo[j], at), r = std::min(inner.hi[j], in.hi[i]);
        if (l > r) continue;
        out.add(x + at, x + l - 1, y + dy, false);
        out.add(x + l, x + r, y + dy, true);
        at = r + 1;
        if (inner.hi[j] > in.hi[i]) break;
      }
      out.add(x + at, x + in.hi[i], y + dy, false);
    }
  }
}

// The runs of every shape drawn so far, found again when the same shape is drawn at the same
// place (the clock's disc and its sectors are redrawn every second, game after game).
struct ShapeKey {
  int x, y, a, b, start, span, height, kind;  // kind: 0 sector, else the arc's thickness
  bool operator==(const ShapeKey&) const = default;
};

struct ShapeHash {
  std::size_t operator()(const ShapeKey& k) const {
    std::uint64_t h = 1469598103934665603ULL;
    for (const int v : {k.x, k.y, k.a, k.b, k.start, k.span, k.height, k.kind})
      h = (h ^ static_cast<std::uint32_t>(v)) * 1099511628211ULL;
    return static_cast<std::size_t>(h);
  }
};

// Past this many runs held, the store starts again empty (256 KB of runs). A game lost by time
// draws a new red sector every second, some 180 shapes and 40,000 runs in all, which the next such
// game draws again: the store holds them all, or each game would compute every sector afresh.
constexpr std::size_t kMaxStoredRuns = std::size_t{1} << 16;
std::unordered_map<ShapeKey, Runs, ShapeHash> g_shapes;
std::size_t g_stored_runs = 0;

const Runs& shape_runs(int x, int y, const Wedge& w, int a, int b, int kind) {
  const int h = video().height;
  const ShapeKey key{x, y, a, b, w.start, w.span, h, kind};
  if (const auto it = g_shapes.find(key); it != g_shapes.end()) return it->second;
  Runs runs;
  runs.height = h;
  if (kind == 0)
    sector_runs(x, y, w, a, b, runs);
  else
    arc_runs(x, y, w, a, b, kind, runs);
  if (g_stored_runs + runs.runs.size() > kMaxStoredRuns) {
    g_shapes.clear();
    g_stored_runs = 0;
  }
  g_stored_runs += runs.runs.size();
  return g_shapes.emplace(key, std::move(runs)).first->second;
}

void draw_runs(const Runs& runs, int fill, int outline) {
  auto& v = video();
  const auto f = static_cast<std::uint8_t>(fill & 15), o = static_cast<std::uint8_t>(outline & 15);
  std::uint8_t* const px = v.pixels.data();
  for (const Run& r : runs.runs) {
    const auto n = static_cast<std::size_t>(r.n);
    const std::uint8_t b = r.fill ? f : o;
    g_touched += static_cast<std::int64_t>(n);
    if (!g_changed) g_changed = differs(px + r.at, n, b);
    store(px + r.at, n, b);
  }
}

void draw_arc(int x, int y, const Wedge& w, int a, int b, int c, int thickness) {
  draw_runs(shape_runs(x, y, w, a, b, thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH), c, c);
}

void draw_sector(int x, int y, const Wedge& w, int a, int b, int fill, int outline) {
  draw_runs(shape_runs(x, y, w, a, b, 0), fill, outline);
}

// --- Polygons ---------------------------------------------------------------------------------

void draw_open_poly(int n, const int* p, int c, int thickness) {
  if (n == 1) draw_line(p[0], p[1], p[0], p[1], c, thickness);
  for (int i = 0; i + 1 < n; ++i) draw_line(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], c, thickness);
}

// Even-odd scanline fill through the pixel centres; the outline drawn afterwards covers the edge.
void fill_poly_inside(int n, const int* p, int c) {
  int ymin = p[1], ymax = p[1];
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, p[2 * i + 1]);
    ymax = std::max(ymax, p[2 * i + 1]);
  }
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, video().height - 1);
  std::vector<double> xs;
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      int xa = p[2 * i], ya = p[2 * i + 1], xb = p[2 * j], yb = p[2 * j + 1];
      if (ya == yb) continue;
      if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
      }
      if (y < ya || y >= yb) continue;
      xs.push_back(xa + static_cast<double>(xb - xa) * (y - ya) / (yb - ya));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
      span(static_cast<int>(std::ceil(xs[k])), static_cast<int>(std::floor(xs[k + 1])), y, c);
  }
}

// --- Text -------------------------------------------------------------------------------------

bool stroked() { return g.font != DEFAULT_FONT; }

int text_box_width(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const int len = static_cast<int>(std::strlen(text));
  if (!stroked()) return 8 * g.size * len;
  int w = 0;
  for (int i = 0; i < len; ++i) w += fonts::stroke_advance(s[i], g.size);
  return w;
}

int text_box_height() { return stroked() ? fonts::stroke_cap_height(g.size) : 8 * g.size; }

void draw_bitmap_text(int left, int top, const unsigned char* s, int c) {
  const int n = g.size;
  for (int i = 0; s[i]; ++i) {
    const auto& rows = fonts::bitmap8(s[i]);
    const int cx = left + 8 * n * i;
    if (cx >= machine::kWidth) break;
    if (cx + 8 * n <= 0) continue;
    // Each run of dots of a glyph row as one span on each of its n screen rows.
    for (int r = 0; r < 8; ++r)
      for (int col = 0; col < 8;) {
        if (!(rows[r] & (0x80 >> col))) {
          ++col;
          continue;
        }
        const int first = col;
        while (col < 8 && (rows[r] & (0x80 >> col))) ++col;
        fill_rect(cx + first * n, top + r * n, cx + col * n - 1, top + r * n + n - 1, c);
      }
  }
}

// A stroked glyph at one size as runs of rows, relative to the pen on the base line: the pixels
// of its segments' lines in the order drawn, neighbours along a row joined.
struct GlyphRun {
  int dy, l, r;
};

std::vector<GlyphRun> glyph_runs(std::uint8_t code, int size) {
  std::vector<fonts::Segment> segs;
  fonts::stroke_segments(code, size, segs);
  std::vector<GlyphRun> runs;
  const auto add = [&](int x, int y) {
    if (!runs.empty() && runs.back().dy == y) {
      GlyphRun& last = runs.back();
      if (x == last.r + 1) {
        last.r = x;
        return;
      }
      if (x == last.l - 1) {
        last.l = x;
        return;
      }
    }
    runs.push_back({y, x, x});
  };
  for (const auto& sg : segs) walk_line(sg.x0, sg.y0, sg.x1, sg.y1, add);  // draw_line's thin line
  return runs;
}

// A glyph's runs with their box (relative to the pen) and their pixels, counted with repeats.
struct Glyph {
  std::vector<GlyphRun> runs;
  std::vector<int> offsets;  // every pixel of the runs, from the pen, in the framebuffer's rows
  int left = 0, right = -1, top = 0, bottom = -1;
  std::int64_t pixels = 0;
  bool found = false;
};

// Each glyph's runs at each size, found the first time it is drawn.
const Glyph& stroked_glyph(std::uint8_t code, int size) {
  static std::array<std::unique_ptr<std::array<Glyph, 256>>, 10> sizes;  // only the sizes used
  size = std::clamp(size, 1, 10);
  auto& glyphs = sizes[static_cast<std::size_t>(size - 1)];
  if (!glyphs) glyphs = std::make_unique<std::array<Glyph, 256>>();
  Glyph& gl = (*glyphs)[code];
  if (!gl.found) {
    gl.runs = glyph_runs(code, size);
    for (std::size_t i = 0; i < gl.runs.size(); ++i) {
      const GlyphRun& r = gl.runs[i];
      gl.left = i ? std::min(gl.left, r.l) : r.l;
      gl.right = i ? std::max(gl.right, r.r) : r.r;
      gl.top = i ? std::min(gl.top, r.dy) : r.dy;
      gl.bottom = i ? std::max(gl.bottom, r.dy) : r.dy;
      gl.pixels += r.r - r.l + 1;
      for (int x = r.l; x <= r.r; ++x) gl.offsets.push_back(r.dy * machine::kWidth + x);
    }
    gl.found = true;
  }
  return gl;
}

void draw_stroked_text(int left, int base, const unsigned char* s, int c) {
  auto& v = video();
  const auto colour = static_cast<std::uint8_t>(c & 15);
  std::int64_t touched = 0;
  bool changed = false;
  int pen = left;
  for (int i = 0; s[i]; ++i) {
    const Glyph& gl = stroked_glyph(s[i], g.size);
    // The runs are a pixel or a few, written here; cut to the screen only when the glyph's box
    // crosses its edge.
    const bool inside = pen + gl.left >= 0 && pen + gl.right < machine::kWidth && base + gl.top >= 0 &&
                        base + gl.bottom < v.height;
    if (inside) {
      std::uint8_t* origin = v.pixels.data() + static_cast<std::ptrdiff_t>(base) * machine::kWidth + pen;
      for (const int o : gl.offsets) {
        changed |= origin[o] != colour;
        origin[o] = colour;
      }
      touched += gl.pixels;
    } else {
      for (const auto& r : gl.runs) {
        const int y = base + r.dy;
        if (y < 0 || y >= v.height) continue;
        const int x1 = std::max(pen + r.l, 0), x2 = std::min(pen + r.r, machine::kWidth - 1);
        std::uint8_t* p = v.pixels.data() + static_cast<std::size_t>(y) * machine::kWidth;
        for (int x = x1; x <= x2; ++x) {
          changed |= p[x] != colour;
          p[x] = colour;
        }
        touched += std::max(x2 - x1 + 1, 0);
      }
    }
    pen += fonts::stroke_advance(s[i], g.size);
  }
  g_touched += touched;
  g_changed |= changed;
}

// --- Images -----------------------------------------------------------------------------------
// A header of width and height (16 bits each, little-endian), then each row as packed nibbles,
// the left pixel in the high nibble.

constexpr unsigned kImageHeader = 4;

unsigned row_bytes(int w) { return static_cast<unsigned>((w + 1) / 2); }

// Eight pixels (a word read from the screen, first pixel in the lowest byte) packed as four bytes
// of the image, and back.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint32_t pack8(std::uint64_t w) {
  w &= 0x0F0F0F0F0F0F0F0FULL;
  w = ((w << 4) | (w >> 8)) & 0x00FF00FF00FF00FFULL;  // pairs in the even bytes
  w = (w | (w >> 8)) & 0x0000FFFF0000FFFFULL;
  return static_cast<std::uint32_t>(w | (w >> 16));
}

std::uint64_t unpack8(std::uint32_t packed) {
  std::uint64_t w = packed;
  w = (w | (w << 16)) & 0x0000FFFF0000FFFFULL;
  w = (w | (w << 8)) & 0x00FF00FF00FF00FFULL;  // each byte of the image in an even byte
  return ((w >> 4) & 0x000F000F000F000FULL) | ((w & 0x000F000F000F000FULL) << 8);
}

}  // namespace

namespace machine {

void reset_graphics_state() { g = DrawState{}; }

void load_standard_palette(Video& v) {
  // The 64 registers as the EGA colours: bits 0..2 blue, green, red at 2/3, bits 3..5 at 1/3.
  for (int r = 0; r < 64; ++r)
    for (int k = 0; k < 3; ++k) {
      const int bit = 2 - k;  // red is bit 2, green bit 1, blue bit 0
      v.dac[r][k] = static_cast<std::uint8_t>(((r >> bit) & 1) * 42 + ((r >> (bit + 3)) & 1) * 21);
    }
  ++v.changes;
}

}  // namespace machine

// --- Start-up and mode changes ----------------------------------------------------------------

int registerbgidriver(void (*)()) { return VGA; }
int registerbgifont(void (*)()) { return SANS_SERIF_FONT; }
void EGAVGA_driver() {}
void sansserif_font() {}

void initgraph(int* driver, int* mode, const char*) {
  auto& v = video();
  const int m = (mode && *mode == VGAMED) ? VGAMED : VGAHI;
  v.mode = machine::Mode::Graphics;
  v.height = m == VGAMED ? 350 : machine::kMaxHeight;
  if (!machine::open_display()) {
    v.mode = machine::Mode::Text;
    v.height = machine::kMaxHeight;
    g.result = grNotDetected;
    if (driver) *driver = grNotDetected;
    return;
  }
  if (driver) *driver = VGA;
  if (mode) *mode = m;
  v.pixels.fill(0);
  machine::load_standard_palette(v);
  machine::reset_graphics_state();
  g.result = grOk;
}

void closegraph() {
  auto& v = video();
  v.mode = machine::Mode::Text;
  ++v.changes;
  machine::display_closed();
}

int graphresult() {
  const int r = g.result;
  g.result = grOk;
  return r;
}

int getmaxx() { return machine::kWidth - 1; }
int getmaxy() { return video().height - 1; }

// --- Drawing state ----------------------------------------------------------------------------

void setcolor(int color) { g.color = color & 15; }
int getcolor() { return g.color; }

void setfillstyle(int pattern, int color) {
  g.fill_pattern = pattern;
  g.fill_color = color & 15;
}

void setlinestyle(int, unsigned, int thickness) {
  g.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void settextstyle(int font, int, int size) {
  g.font = font;
  g.size = std::clamp(size, 1, 10);
}

void settextjustify(int horiz, int vert) {
  g.horiz = horiz;
  g.vert = vert;
}

// --- Drawing ----------------------------------------------------------------------------------

void putpixel(int x, int y, int color) {
  auto& v = video();
  if (static_cast<unsigned>(x) >= machine::kWidth ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(v.height))
    return;
  auto& p = v.pixels[static_cast<unsigned>(y) * machine::kWidth + static_cast<unsigned>(x)];
  const auto b = static_cast<std::uint8_t>(color & 15);
  if (p != b) {
    p = b;
    ++v.changes;
  }
  machine::spend_pixels(1);
}

unsigned getpixel(int x, int y) {
  const auto& v = video();
  if (x < 0 || x >= machine::kWidth || y < 0 || y >= v.height) return 0;
  return v.pixels[static_cast<std::size_t>(y) * machine::kWidth + x];
}

void line(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y2, g.color, g.thickness);
  finish();
}

void rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // A thick frame's top and bottom reach over the sides, so that its corners are square.
  const int reach = g.thickness == THICK_WIDTH ? 1 : 0;
  draw_line(left - reach, top, right + reach, top, g.color, g.thickness);
  draw_line(right, top, right, bottom, g.color, g.thickness);
  draw_line(right + reach, bottom, left - reach, bottom, g.color, g.thickness);
  draw_line(left, bottom, left, top, g.color, g.thickness);
  finish();
}

void bar(int left, int top, int right, int bottom) {
  fill_rect(left, top, right, bottom, fill_colour());
  finish();
}

// Radii beyond any screen are cut down, which keeps the ellipse arithmetic within 64 bits.
static int radius(int r) { return static_cast<int>(std::min<long long>(std::llabs(r), 8192)); }

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  draw_arc(x, y, Wedge(stangle, endangle), radius(xradius), radius(yradius), g.color, g.thickness);
  finish();
}

void fillellipse(int x, int y, int xradius, int yradius) {
  draw_sector(x, y, Wedge(0, 360), radius(xradius), radius(yradius), fill_colour(), g.color);
  finish();
}

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  draw_sector(x, y, Wedge(stangle, endangle), radius(xradius), radius(yradius), fill_colour(), g.color);
  finish();
}

void drawpoly(int numpoints, const int* polypoints) {
  if (numpoints <= 0 || !polypoints) return;
  draw_open_poly(numpoints, polypoints, g.color, g.thickness);
  finish();
}

void fillpoly(int numpoints, const int* polypoints) {
  if (numpoints <= 0 || !polypoints) return;
  fill_poly_inside(numpoints, polypoints, fill_colour());
  draw_open_poly(numpoints, polypoints, g.color, g.thickness);
  const int last = 2 * (numpoints - 1);
  draw_line(polypoints[last], polypoints[last + 1], polypoints[0], polypoints[1], g.color, g.thickness);
  finish();
}

// --- Text -------------------------------------------------------------------------------------

void outtextxy(int x, int y, const char* text) {
  if (!text) return;
  const int w = text_box_width(text), h = text_box_height();
  const int left = g.horiz == CENTER_TEXT ? x - w / 2 : g.horiz == RIGHT_TEXT ? x - w : x;
  // Top of the box: the top row of the cell, or the top of the capitals.
  const int top = g.vert == TOP_TEXT ? y : g.vert == CENTER_TEXT ? y - h / 2 : stroked() ? y - h : y - h + 1;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (stroked())
    draw_stroked_text(left, top + h, s, g.color);
  else
    draw_bitmap_text(left, top, s, g.color);
  finish();
}

int textwidth(const char* text) { return text ? text_box_width(text) : 0; }
int textheight(const char*) { return text_box_height(); }

// --- Images -----------------------------------------------------------------------------------

unsigned imagesize(int left, int top, int right, int bottom) {
  const int w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  return kImageHeader + row_bytes(w) * static_cast<unsigned>(h);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (!bitmap) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int w = right - left + 1, h = bottom - top + 1;
  auto* out = static_cast<std::uint8_t*>(bitmap);
  out[0] = static_cast<std::uint8_t>(w & 0xFF);
  out[1] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>(h & 0xFF);
  out[3] = static_cast<std::uint8_t>((h >> 8) & 0xFF);
  auto* data = out + kImageHeader;
  const unsigned rb = row_bytes(w);
  std::int64_t read = 0;
  const auto& v = video();
  // The columns of the box on the screen; outside it the bitmap stays 0 (a box wholly on the
  // screen has every byte written below).
  const int c0 = std::max(0, -left), c1 = std::min(w, machine::kWidth - left);
  if (c0 != 0 || c1 != w || top < 0 || bottom >= v.height)
    std::memset(data, 0, static_cast<std::size_t>(rb) * h);
  for (int r = 0; r < h && c0 < c1; ++r) {
    const int y = top + r;
    if (y < 0 || y >= v.height) continue;
    const std::uint8_t* line = v.pixels.data() + static_cast<std::size_t>(y) * machine::kWidth;
    std::uint8_t* row = data + static_cast<std::size_t>(r) * rb;
    const std::uint8_t* src = line + left;
    int c = c0;
    if (c & 1) {  // a right-hand pixel first
      row[c / 2] |= static_cast<std::uint8_t>(src[c] & 15);
      ++c;
    }
    if constexpr (kLittleEndian)
      for (; c + 8 <= c1; c += 8) {  // eight pixels to four bytes
        std::uint64_t w;
        std::memcpy(&w, src + c, 8);
        const std::uint32_t packed = pack8(w);
        std::memcpy(row + c / 2, &packed, 4);
      }
    for (; c + 1 < c1; c += 2)  // two pixels to a byte
      row[c / 2] = static_cast<std::uint8_t>(((src[c] & 15) << 4) | (src[c + 1] & 15));
    if (c < c1) row[c / 2] = static_cast<std::uint8_t>((src[c] & 15) << 4);
    read += c1 - c0;
  }
  if (read > 0) machine::spend_pixels(read);
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (!bitmap) return;
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  const int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  const auto* data = in + kImageHeader;
  const unsigned rb = row_bytes(w);
  auto& v = video();
  // A row at a time, within the screen's columns: the same pixels as plotting each.
  const int c0 = std::max(0, -left), c1 = std::min(w, machine::kWidth - left);
  for (int r = 0; r < h && c0 < c1; ++r) {
    const int y = top + r;
    if (y < 0 || y >= v.height) continue;
    const std::uint8_t* in_row = data + static_cast<std::size_t>(r) * rb;
    std::uint8_t* dst_row = v.pixels.data() + static_cast<std::size_t>(y) * machine::kWidth;
    bool changed = false;
    if (op == COPY_PUT) {  // two pixels to a byte
      std::uint8_t* dst = dst_row + left;
      int c = c0;
      if (c & 1) {
        const auto o = static_cast<std::uint8_t>(in_row[c / 2] & 15);
        changed |= dst[c] != o;
        dst[c] = o;
        ++c;
      }
      if constexpr (kLittleEndian) {
        std::uint64_t diff = 0;
        for (; c + 8 <= c1; c += 8) {  // four bytes to eight pixels
          std::uint32_t packed;
          std::memcpy(&packed, in_row + c / 2, 4);
          const std::uint64_t o = unpack8(packed);
          std::uint64_t d;
          std::memcpy(&d, dst + c, 8);
          diff |= d ^ o;
          std::memcpy(dst + c, &o, 8);
        }
        changed = diff != 0;
      }
      for (; c + 1 < c1; c += 2) {
        const std::uint8_t b = in_row[c / 2];
        const auto hi = static_cast<std::uint8_t>(b >> 4), lo = static_cast<std::uint8_t>(b & 15);
        changed |= ((dst[c] ^ hi) | (dst[c + 1] ^ lo)) != 0;
        dst[c] = hi;
        dst[c + 1] = lo;
      }
      if (c < c1) {
        const auto o = static_cast<std::uint8_t>(in_row[c / 2] >> 4);
        changed |= dst[c] != o;
        dst[c] = o;
      }
      if (changed) g_changed = true;
      g_touched += c1 - c0;
      continue;
    }
    for (int c = c0; c < c1; ++c) {
      const std::uint8_t b = in_row[c / 2];
      const int src = (c & 1) ? (b & 15) : (b >> 4);
      std::uint8_t& p = dst_row[left + c];
      const int dst = p;
      int out = src;
      switch (op) {
        case 1:
          out = dst ^ src;
          break;  // XOR
        case 2:
          out = dst | src;
          break;  // OR
        case 3:
          out = dst & src;
          break;  // AND
        case 4:
          out = ~src & 15;
          break;  // NOT
        default:
          break;  // copy
      }
      const auto o = static_cast<std::uint8_t>(out & 15);
      changed |= p != o;
      p = o;
    }
    if (changed) g_changed = true;
    g_touched += c1 - c0;
  }
  finish();
}

// --- Colour registers -------------------------------------------------------------------------

void setrgbpalette(int color, int red, int green, int blue) {
  auto& v = video();
  auto* reg = v.dac[color & 63];
  reg[0] = static_cast<std::uint8_t>(red & 63);
  reg[1] = static_cast<std::uint8_t>(green & 63);
  reg[2] = static_cast<std::uint8_t>(blue & 63);
  ++v.changes;
  machine::spend_us(machine::cost::kPaletteWriteUs);
}
