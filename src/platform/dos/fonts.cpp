// The two fonts read from the generated tables, with the stroked font's scaling per size.
#include "platform/dos/fonts.h"

#include <algorithm>

#include "platform/dos/font_data.h"

namespace fonts {

namespace {

// Pixels per half Hershey unit at size s: across 5s/36, down 5s/42. So at size 3 the "W" (24
// units) advances 20 pixels and the capitals (21 units) stand 15 high; size 4 is 4/3 of that.
constexpr int kAcrossNum = 5, kAcrossDen = 36;
constexpr int kDownNum = 5, kDownDen = 42;
// The space advances 4 pixels per size (12 at size 3), set apart from the Hershey data.
constexpr int kSpacePerSize = 4;

int clamp_size(int size) { return std::clamp(size, 1, 10); }

// v * num / den rounded to the nearest integer, halves away from minus infinity.
int scaled(int v, int num, int den) {
  const int n = 2 * v * num + den, d = 2 * den;
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

const data::StrokeGlyph* glyph(std::uint8_t code) {
  const data::StrokeGlyph& g = data::kStrokeGlyphs[code];
  return g.advance ? &g : nullptr;
}

}  // namespace

const Bitmap8& bitmap8(std::uint8_t code) { return data::kBitmap8[code]; }

int stroke_advance(std::uint8_t code, int size) {
  size = clamp_size(size);
  const data::StrokeGlyph* g = code == ' ' ? nullptr : glyph(code);
  // Codes without a glyph (the no-break space among them) leave a blank as wide as a space.
  if (!g) return kSpacePerSize * size;
  return scaled(g->advance, kAcrossNum * size, kAcrossDen);
}

void stroke_segments(std::uint8_t code, int size, std::vector<Segment>& out) {
  size = clamp_size(size);
  const data::StrokeGlyph* g = glyph(code);
  if (!g) return;
  const int ax = kAcrossNum * size, dy = kDownNum * size;
  for (int i = g->first; i < g->first + g->count; ++i) {
    const data::StrokeLine& l = data::kStrokeLines[i];
    out.push_back({scaled(l.x0, ax, kAcrossDen), scaled(l.y0, dy, kDownDen), scaled(l.x1, ax, kAcrossDen),
                   scaled(l.y1, dy, kDownDen)});
  }
}

int stroke_cap_height(int size) { return scaled(data::kStrokeCap, kDownNum * clamp_size(size), kDownDen); }

int stroke_descent(int size) { return scaled(data::kStrokeDescent, kDownNum * clamp_size(size), kDownDen); }

}  // namespace fonts
