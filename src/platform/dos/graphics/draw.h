// What the drawing library's files share: the drawing state, the account of the operation under
// way, the stores that every shape's pixels end in, and the line walk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/graphics.h"

namespace gfx {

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

extern DrawState g;

// What the operation under way has done: pixels touched (for the machine's time) and whether
// anything seen changed. Each public operation ends with finish().
extern std::int64_t g_touched;
extern bool g_changed;

// The machine's video state lives as long as the program, so its address is taken once.
extern machine::Video& g_video;
inline machine::Video& video() { return g_video; }

void finish();

inline int fill_colour() { return g.fill_pattern == EMPTY_FILL ? 0 : g.fill_color; }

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
[[gnu::noinline]] inline void set_bytes(std::uint8_t* p, std::uint8_t b, std::size_t n) {
  std::memset(p, b, n);
}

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
  v.written.mark(y, x1, x2 + 1);
}

// Pixels x1..x2 of row y, and a rectangle with its corners in any order, cut to the screen.
void span(int x1, int x2, int y, int c);
void fill_rect(int l, int t, int r, int b, int c);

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
// main direction.
void draw_line(int x1, int y1, int x2, int y2, int c, int thickness);

}  // namespace gfx
