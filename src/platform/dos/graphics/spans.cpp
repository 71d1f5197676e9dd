// Spans and bars: runs of a row, filled rectangles, and single pixels.
#include "platform/dos/graphics/draw.h"

namespace gfx {

// Clips one run, both ends included, to the screen and leaves finish() to the caller, so that many
// spans count as one operation.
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
  // Clipping needs ordered corners, hence the swaps first. Columns -5 to 3 become 0 to 3, so n is
  // 4 and only visible pixels are charged.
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
  v.written.mark_rows(t, b + 1, l, r + 1);
  if (n == machine::kWidth) {  // whole rows lie end to end
    const auto all = n * static_cast<std::size_t>(b - t + 1);
    // Compared before the write, which would erase the difference; once a change is known the
    // comparison is skipped.
    if (!g_changed) g_changed = differs(p, all, colour);
    std::memset(p, colour, all);
    return;
  }
  for (int y = t; y <= b; ++y, p += machine::kWidth) {
    if (!g_changed) g_changed = differs(p, n, colour);
    store(p, n, colour);
  }
}

}  // namespace gfx

using namespace gfx;

void putpixel(int x, int y, int color) {
  auto& v = video();
  // A negative coordinate turns into a huge unsigned value, so one comparison rejects both sides.
  if (static_cast<unsigned>(x) >= machine::kWidth ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(v.height))
    return;
  auto& p = v.pixels[static_cast<unsigned>(y) * machine::kWidth + static_cast<unsigned>(x)];
  const auto b = static_cast<std::uint8_t>(color & 15);
  // Writing the colour already there marks nothing and leaves changes alone, but the pixel is
  // still charged below.
  if (p != b) {
    p = b;
    v.written.mark(y, x, x + 1);
    ++v.changes;
  }
  machine::spend_pixels(1);
}

unsigned getpixel(int x, int y) {
  const auto& v = video();
  // Off the screen reads as 0, the same as a pixel of colour 0.
  if (x < 0 || x >= machine::kWidth || y < 0 || y >= v.height) return 0;
  return v.pixels[static_cast<std::size_t>(y) * machine::kWidth + x];
}
void bar(int left, int top, int right, int bottom) {
  fill_rect(left, top, right, bottom, fill_colour());
  finish();
}
