// Tables of the two fonts, written at build time by tools/mkfonts.cpp into font_data.cpp.
#pragma once

#include <array>
#include <cstdint>

namespace fonts::data {

// 8 x 8 cells indexed by code page 850 code; row 0 on top, bit 7 leftmost.
extern const std::array<std::uint8_t, 8> kBitmap8[256];

// Stroked glyphs in half Hershey units: x from the glyph's left edge, y from the base line,
// downwards. A glyph owns kStrokeLines[first .. first + count); advance 0 means no glyph.
struct StrokeLine {
  std::int8_t x0, y0, x1, y1;
};
struct StrokeGlyph {
  std::uint16_t first;
  std::uint16_t count;
  std::uint8_t advance;
};
extern const StrokeGlyph kStrokeGlyphs[256];
extern const StrokeLine kStrokeLines[];

// Height of the capitals and depth of the deepest descender, in half Hershey units.
extern const int kStrokeCap;
extern const int kStrokeDescent;

}  // namespace fonts::data
