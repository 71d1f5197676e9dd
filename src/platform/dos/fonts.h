// The two fonts of the graphics library, embedded in the program: the 8 x 8 bitmap font and the
// stroked sans-serif font, both indexed by code page 850 codes. The data are converted at build
// time from Debian's console font (Lat15-VGA8) and the Hershey simplex sans-serif (futural).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace fonts {

// 8 x 8 bitmap font. Row 0 is the top row; bit 7 of a row is its leftmost dot. Codes without a
// glyph of their own show a blank cell (code 0 and 32 are blank too).
using Bitmap8 = std::array<std::uint8_t, 8>;
const Bitmap8& bitmap8(std::uint8_t code);

// Stroked font, scaled to a size (1 to 10). Pixel coordinates are relative to the pen position on
// the base line, x to the right, y downwards (so the top of a capital has a negative y).
struct Segment {
  int x0, y0, x1, y1;
};

// Advance of one character in pixels at size (textwidth is the sum of the advances).
// At size 3: "W" advances 20 and " " 12.
int stroke_advance(std::uint8_t code, int size);

// Appends the line segments of one glyph at size to out. Codes without a glyph give none.
void stroke_segments(std::uint8_t code, int size, std::vector<Segment>& out);

// Height of the capitals above the base line, and the depth of descenders below it, in pixels.
int stroke_cap_height(int size);
int stroke_descent(int size);

}  // namespace fonts
