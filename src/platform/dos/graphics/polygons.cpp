// Polygons: open ones joined with lines, and filled ones by an even-odd scanline fill.
#include <cmath>
#include <vector>

#include "platform/dos/graphics/draw.h"

namespace {

using namespace gfx;

// Joins consecutive points without closing the shape: n points give n - 1 lines. A single point
// gets a line onto itself, since the loop would draw nothing.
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
      // An edge owns its top row but not its bottom one, so a vertex where one edge ends and the
      // next goes on down counts once and the crossings stay paired.
      if (y < ya || y >= yb) continue;
      xs.push_back(xa + static_cast<double>(xb - xa) * (y - ya) / (yb - ya));
    }
    std::sort(xs.begin(), xs.end());
    // Crossings pair up as entry and exit: 2.5 and 7.5 fill pixels 3 to 7, while 2.2 and 2.8 give
    // 3 to 2, which span() drops.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
      span(static_cast<int>(std::ceil(xs[k])), static_cast<int>(std::floor(xs[k + 1])), y, c);
  }
}

}  // namespace

void drawpoly(int numpoints, const int* polypoints) {
  if (numpoints <= 0 || !polypoints) return;
  draw_open_poly(numpoints, polypoints, g.color, g.thickness);
  finish();
}

void fillpoly(int numpoints, const int* polypoints) {
  if (numpoints <= 0 || !polypoints) return;
  fill_poly_inside(numpoints, polypoints, fill_colour());
  draw_open_poly(numpoints, polypoints, g.color, g.thickness);
  // Index of the last point's x, 4 for three points; the open outline lacks this closing side.
  const int last = 2 * (numpoints - 1);
  draw_line(polypoints[last], polypoints[last + 1], polypoints[0], polypoints[1], g.color, g.thickness);
  finish();
}
