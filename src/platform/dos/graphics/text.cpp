// Text in the two fonts: the 8 x 8 bitmap font scaled by whole dots, and the stroked font.
#include <array>
#include <memory>
#include <vector>

#include "platform/dos/fonts.h"
#include "platform/dos/graphics/draw.h"

namespace {

using namespace gfx;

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
      if (gl.bottom >= gl.top)
        v.written.mark_rows(base + gl.top, base + gl.bottom + 1, pen + gl.left, pen + gl.right + 1);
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
        if (x1 <= x2) v.written.mark(y, x1, x2 + 1);
        touched += std::max(x2 - x1 + 1, 0);
      }
    }
    pen += fonts::stroke_advance(s[i], g.size);
  }
  g_touched += touched;
  g_changed |= changed;
}

}  // namespace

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
