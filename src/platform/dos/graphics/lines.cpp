// Lines and rectangles, thin or thick, written straight into the framebuffer.
#include "platform/dos/graphics/draw.h"

namespace gfx {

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
      v.written.mark_rows(top, bottom + 1, x, x + 1);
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
          v.written.mark(y, x, x + 1);
          ++touched;
        }
      });
    }
  }
  g_touched += touched;
  g_changed |= changed;
}

}  // namespace gfx

using namespace gfx;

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
