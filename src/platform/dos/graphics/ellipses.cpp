// Ellipses, arcs and sectors drawn as runs of rows, and the store that keeps each shape's runs
// for when it is drawn again.
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/angles.h"
#include "platform/dos/graphics/draw.h"

namespace {

using namespace gfx;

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
    if (v.written.on) {
      const int y = static_cast<int>(r.at / machine::kWidth), x = static_cast<int>(r.at % machine::kWidth);
      v.written.mark(y, x, x + static_cast<int>(n));
    }
  }
}

void draw_arc(int x, int y, const Wedge& w, int a, int b, int c, int thickness) {
  draw_runs(shape_runs(x, y, w, a, b, thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH), c, c);
}

void draw_sector(int x, int y, const Wedge& w, int a, int b, int fill, int outline) {
  draw_runs(shape_runs(x, y, w, a, b, 0), fill, outline);
}

}  // namespace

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
