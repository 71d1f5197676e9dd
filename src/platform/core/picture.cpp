// The picture: colour registers to colours, the text screen and the arrow, frames and scaling.
#include "platform/core/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/dos/fonts.h"
#include "platform/dos/graphics.h"

namespace machine {

std::array<Rgb, 16> palette_colours(const Video& video) {
  std::array<Rgb, 16> out{};
  for (int i = 0; i < 16; ++i) {
    const auto* c = video.dac[kPaletteRegister[i] & 63];
    out[i] = {dac_to_8bit(c[0]), dac_to_8bit(c[1]), dac_to_8bit(c[2])};
  }
  return out;
}

void render_text(const TextScreen& text, std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(kWidth) * kTextPictureHeight, 0);
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextCols; ++c) {
      const auto& glyph = fonts::bitmap8(text.cells[r * kTextCols + c]);
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
          if (!(glyph[gy] & (0x80 >> gx))) continue;
          const std::size_t x = c * 8 + gx, y = r * 16 + gy * 2;
          out[y * kWidth + x] = 1;
          out[(y + 1) * kWidth + x] = 1;
        }
    }
}

namespace {

// B black outline, W white body.
constexpr const char* kArrow[kArrowH] = {
    "B           ", "BB          ", "BWB         ", "BWWB        ", "BWWWB       ",
    "BWWWWB      ", "BWWWWWB     ", "BWWWWWWB    ", "BWWWWWWWB   ", "BWWWWWWWWB  ",
    "BWWWWWWWWWB ", "BWWWWWWBBBBB", "BWWWBWWB    ", "BWWBBWWB    ", "BWB  BWWB   ",
    "BB   BWWB   ", "B     BWWB  ", "      BWWB  ", "       BB   ",
};

constexpr std::uint32_t pack(Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

int picture_height(const Machine& m) {
  return m.video.mode == Mode::Graphics ? std::clamp(m.video.height, 1, kMaxHeight) : kTextPictureHeight;
}

}  // namespace

ArrowDot arrow_dot(int x, int y) {
  if (x < 0 || y < 0 || x >= kArrowW || y >= kArrowH) return ArrowDot::Clear;
  switch (kArrow[y][x]) {
    case 'B':
      return ArrowDot::Black;
    case 'W':
      return ArrowDot::White;
    default:
      return ArrowDot::Clear;
  }
}

void screen_rgb(const Machine& m, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  width = kWidth;
  height = picture_height(m);
  rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
  if (m.video.mode == Mode::Graphics) {
    const auto colours = palette_colours(m.video);
    for (int i = 0; i < width * height; ++i) {
      const Rgb c = colours[m.video.pixels[i] & 15];
      rgb[i * 3] = c.r;
      rgb[i * 3 + 1] = c.g;
      rgb[i * 3 + 2] = c.b;
    }
    return;
  }
  std::vector<std::uint8_t> dots;
  render_text(m.text, dots);
  for (std::size_t i = 0; i < dots.size(); ++i)
    if (dots[i]) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = kTextInk;
}

// --- Frames ----------------------------------------------------------------------------------

Presenter::PointerLook Presenter::pointer_of(const Machine& m) {
  PointerLook pointer;
  pointer.shown = m.video.mode == Mode::Graphics && m.mouse.counter == 0;
  if (pointer.shown) {
    pointer.x = m.mouse.x;
    pointer.y = m.mouse.y;
  }
  return pointer;
}

bool Presenter::stale(const Machine& m) const {
  const bool resized = !valid_ || m.video.mode != mode_ || picture_height(m) != frame_.height;
  return resized ||
         (m.video.mode == Mode::Graphics ? m.video.changes != video_changes_
                                         : m.text.changes != text_changes_) ||
         !(pointer_of(m) == pointer_);
}

bool Presenter::sample(Machine& m) {
  const int h = picture_height(m);
  const std::size_t n = static_cast<std::size_t>(kWidth) * h;
  const bool resized = !valid_ || m.video.mode != mode_ || h != frame_.height;
  const PointerLook pointer = pointer_of(m);
  const bool screen_changed = resized || (m.video.mode == Mode::Graphics ? m.video.changes != video_changes_
                                                                         : m.text.changes != text_changes_);
  if (!screen_changed && pointer == pointer_) return false;

  frame_.height = h;
  frame_.all_changed = resized;
  frame_.changed.assign(h, 0);
  frame_.columns.assign(h, {kWidth, 0});
  if (resized)
    frame_.pixels.assign(n, 0);
  else
    restore_under(pointer_);  // the frame as the picture alone, to be compared with the screen
  bool all = resized;
  if (screen_changed) {
    std::array<std::uint32_t, 16> lut{};
    if (m.video.mode == Mode::Graphics) {
      const auto colours = palette_colours(m.video);
      for (int i = 0; i < 16; ++i) lut[i] = pack(colours[i]);
    } else {
      lut[1] = pack({kTextInk, kTextInk, kTextInk});
    }
    all = all || lut != frame_.colours;
    frame_.colours = lut;
    const std::uint8_t* now = m.video.pixels.data();
    if (m.video.mode == Mode::Text) {
      render_text(m.text, dots_);  // 1 where lit: the frame's ink
      now = dots_.data();
    }
    // Each changed row from its first to its last changed column. Graphics: only the columns
    // the drawing wrote since the last frame, which hold every change; the text screen and a new
    // picture: all.
    const Written* written =
        m.video.mode == Mode::Graphics && !resized && m.video.written.on ? &m.video.written : nullptr;
    const int top = written ? std::max(written->top, 0) : 0,
              bottom = written ? std::min(written->bottom, h) : h;
    for (int y = top; y < bottom; ++y) {
      int x0 = written ? written->first[y] : 0,
          x1 = written ? std::min<int>(written->end[y], kWidth) : kWidth;
      if (x0 >= x1) continue;
      const std::uint8_t* row = now + static_cast<std::size_t>(y) * kWidth;
      std::uint8_t* under = &frame_.pixels[static_cast<std::size_t>(y) * kWidth];
      if (std::memcmp(row + x0, under + x0, static_cast<std::size_t>(x1 - x0)) == 0) continue;
      while (row[x0] == under[x0]) ++x0;
      while (row[x1 - 1] == under[x1 - 1]) --x1;
      std::memcpy(under + x0, row + x0, static_cast<std::size_t>(x1 - x0));
      mark(y, x0, x1);
    }
    m.video.written.clear();
    video_changes_ = m.video.changes;
    text_changes_ = m.text.changes;
  }
  if (all)
    for (int y = 0; y < h; ++y) mark(y, 0, kWidth);
  mode_ = m.video.mode;
  valid_ = true;
  // The rows under the old arrow and the new one are shown again, when it moved, came or went
  // (the picture that changed under an arrow that stayed is marked by the comparison above).
  if (resized || !(pointer == pointer_)) {
    if (!resized) mark_pointer(pointer_);
    mark_pointer(pointer);
  }
  pointer_ = pointer;
  paint_pointer(pointer);
  const bool any = std::find(frame_.changed.begin(), frame_.changed.end(), 1) != frame_.changed.end();
  if (any) ++frame_.serial;
  return any;
}

void Presenter::mark(int y, int x0, int x1) {
  frame_.changed[y] = 1;
  auto& c = frame_.columns[y];
  c.first = static_cast<std::uint16_t>(std::min<int>(c.first, x0));
  c.second = static_cast<std::uint16_t>(std::max<int>(c.second, x1));
}

void Presenter::mark_pointer(const PointerLook& p) {
  if (!p.shown) return;
  const int x0 = std::clamp(p.x, 0, kWidth), x1 = std::clamp(p.x + kArrowW, 0, kWidth);
  if (x0 >= x1) return;
  for (int y = std::max(0, p.y); y < std::min(p.y + kArrowH, frame_.height); ++y) mark(y, x0, x1);
}

namespace {

// Calls f(frame pixel, its place in the arrow, the dot) for each dot of the arrow at (px, py).
template <class F>
void for_each_arrow_dot(Frame& frame, int px, int py, F f) {
  for (int ay = 0; ay < kArrowH; ++ay) {
    const int sy = py + ay;
    if (sy < 0 || sy >= frame.height) continue;
    for (int ax = 0; ax < kArrowW; ++ax) {
      const int sx = px + ax;
      const ArrowDot dot = arrow_dot(ax, ay);
      if (dot == ArrowDot::Clear || sx < 0 || sx >= kWidth) continue;
      f(frame.pixels[static_cast<std::size_t>(sy) * kWidth + sx], static_cast<std::size_t>(ay) * kArrowW + ax,
        dot);
    }
  }
}

}  // namespace

// The arrow is painted over the frame, what it covers kept aside, as the mouse driver did.
void Presenter::paint_pointer(const PointerLook& p) {
  if (!p.shown) return;
  for_each_arrow_dot(frame_, p.x, p.y, [this](std::uint8_t& px, std::size_t at, ArrowDot dot) {
    under_pointer_[at] = px;
    px = dot == ArrowDot::White ? 15 : 0;
  });
}

void Presenter::restore_under(const PointerLook& p) {
  if (!p.shown) return;
  for_each_arrow_dot(frame_, p.x, p.y,
                     [this](std::uint8_t& px, std::size_t at, ArrowDot) { px = under_pointer_[at]; });
}

// --- Scaling ---------------------------------------------------------------------------------

namespace {

// The taps of one axis: `n` window pixels showing `src` picture pixels. The picture is first
// scaled up by k, the largest whole number that fits (nearest neighbour), then smoothly to n;
// a window pixel blends two picture pixels only where it straddles their boundary.
template <class Tap>
std::vector<Tap> taps(int n, int src) {
  std::vector<Tap> out(n);
  const int k = std::max(1, n / src);
  const double region = 0.5 - 0.5 / k;
  for (int i = 0; i < n; ++i) {
    const double texel = (i + 0.5) * src / n;
    const double whole = std::floor(texel);
    const double centre = texel - whole - 0.5;
    const double f = (centre - std::clamp(centre, -region, region)) * k + 0.5;
    double pos = whole + f - 0.5;  // bilinear between pixel floor(pos) and the next
    pos = std::clamp(pos, 0.0, static_cast<double>(src - 1));
    int i0 = static_cast<int>(std::floor(pos));
    int w = static_cast<int>(std::lround((pos - i0) * 256));
    if (w >= 256) {
      ++i0;
      w = 0;
    }
    if (i0 >= src - 1) {
      i0 = src - 1;
      w = 0;
    }
    out[i] = {i0, static_cast<std::uint16_t>(w)};
  }
  return out;
}

// Blending two rows of 0x00RRGGBB pixels byte by byte: each byte a * (256 - w) + b * w, over
// 256 and rounded down (no byte carries into the next: the weights add up to 256, so every sum
// fits 16 bits). Four pixels a step in the compiler's vectors, the rest one byte at a time.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words8 = std::uint16_t __attribute__((vector_size(16)));

// Four pixels of a and b into out: their even bytes and their odd ones each in 16-bit lanes of
// their own, so that no byte needs unpacking.
inline void blend4(const std::uint32_t* a, const std::uint32_t* b, std::uint16_t v, std::uint16_t w,
                   std::uint32_t* out) {
  Words8 p, q;
  std::memcpy(&p, a, sizeof p);
  std::memcpy(&q, b, sizeof q);
  const Words8 r = (((p & 0xFF) * v + (q & 0xFF) * w) >> 8) | (((p >> 8) * v + (q >> 8) * w) & 0xFF00);
  std::memcpy(out, &r, sizeof r);
}

inline std::uint32_t blend_pixel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((a >> shift) & 0xFF) * (256 - w) + ((b >> shift) & 0xFF) * w) >> 8) << shift;
  return out;
}

// One weight for the whole row.
void blend_bytes(const std::uint32_t* a, const std::uint32_t* b, std::uint16_t w, std::uint32_t* out,
                 int pixels) {
  int i = 0;
  if (w == 128)  // halfway: the mean rounded down, a byte a lane
    for (; i + 4 <= pixels; i += 4) {
      Bytes16 p, q;
      std::memcpy(&p, a + i, sizeof p);
      std::memcpy(&q, b + i, sizeof q);
      const Bytes16 r = (p & q) + ((p ^ q) >> 1);
      std::memcpy(out + i, &r, sizeof r);
    }
  const std::uint16_t v = static_cast<std::uint16_t>(256 - w);
  for (; i + 4 <= pixels; i += 4) blend4(a + i, b + i, v, w, out + i);
  for (; i < pixels; ++i) out[i] = blend_pixel(a[i], b[i], w);
}

// Each picture column's pixel and the next one's in a byte, as a table of 16 x 16 takes them
// (the last column of a row of n has no next: its own pixel twice); columns [c0, c1), sixteen a
// step.
void pixel_pairs(const std::uint8_t* s, int n, int c0, int c1, std::uint8_t* out) {
  const int inside = std::min(c1, n - 1);
  int c = c0;
  for (; c + 16 <= inside; c += 16) {
    Bytes16 p, q;
    std::memcpy(&p, s + c, sizeof p);
    std::memcpy(&q, s + c + 1, sizeof q);
    const Bytes16 pair = (p & 15) << 4 | (q & 15);
    std::memcpy(out + c, &pair, sizeof pair);
  }
  for (; c < inside; ++c) out[c] = static_cast<std::uint8_t>((s[c] & 15) << 4 | (s[c + 1] & 15));
  if (c1 > inside) out[inside] = static_cast<std::uint8_t>((s[inside] & 15) * 17);
}

// A table of blocks holds at most this many pixels (256 KiB): more shapes than that are a window
// of an odd width, whose rows are then built by runs and blends.
constexpr std::size_t kMaxBlockPixels = 64 * 1024;

}  // namespace

Scaler::Scaler(int ww, int wh, int sw, int sh) : win_w(ww), win_h(wh), src_w(sw), src_h(sh) {
  if (ww <= 0 || wh <= 0 || sw <= 0 || sh <= 0) return;
  if (static_cast<long long>(ww) * 3 <= static_cast<long long>(wh) * 4) {
    w = ww;
    h = ww * 3 / 4;
  } else {
    h = wh;
    w = wh * 4 / 3;
  }
  if (w <= 0 || h <= 0) {
    w = h = 0;
    return;
  }
  x = (ww - w) / 2;
  y = (wh - h) / 2;
  cols_ = taps<Tap>(w, sw);
  rows_ = taps<Tap>(h, sh);
  // A picture column's window columns follow each other (the taps only move right): first those
  // showing it alone, then those blending it with the next.
  spans_.assign(static_cast<std::size_t>(sw) + 1, {w, 0, 0, 0});
  for (int i = w - 1; i >= 0; --i) spans_[cols_[i].i].start = i;
  for (int c = sw - 1; c >= 0; --c) spans_[c].start = std::min(spans_[c].start, spans_[c + 1].start);
  std::vector<int> shape_of(sw);
  for (int c = 0; c < sw; ++c) {
    Span& span = spans_[c];
    span.blend = static_cast<int>(blends_.size());
    const int end = spans_[c + 1].start;
    while (span.start + span.sharp < end && cols_[span.start + span.sharp].w == 0) ++span.sharp;
    std::vector<std::uint16_t> shape(span.sharp, 0);
    for (int i = span.start + span.sharp; i < end; ++i) {
      const std::uint16_t wt = cols_[i].w;
      auto at = std::find(weights_.begin(), weights_.end(), wt);
      if (at == weights_.end()) at = weights_.insert(at, wt);
      blends_.push_back({i, c, static_cast<int>(at - weights_.begin()) * 256});
      shape.push_back(wt);
    }
    block_ = std::max(block_, static_cast<int>(shape.size() + 3) / 4 * 4);
    if (shapes_.size() * block_ * 256 > kMaxBlockPixels) continue;  // too many already
    auto known = std::find(shapes_.begin(), shapes_.end(), shape);
    if (known == shapes_.end()) known = shapes_.insert(known, std::move(shape));
    shape_of[c] = static_cast<int>(known - shapes_.begin());
  }
  spans_[sw].blend = static_cast<int>(blends_.size());
  if (const int k = w / sw; blends_.empty() && k >= 2 && 2 * k * 256 <= static_cast<int>(kMaxBlockPixels)) {
    // A whole scale: a block for two picture columns, the second's pixels all the next colour
    // (its weight 256).
    shapes_.assign(1, std::vector<std::uint16_t>(2 * k, 0));
    std::fill_n(shapes_[0].begin() + k, k, 256);
    block_ = (2 * k + 3) / 4 * 4;
    columns_a_block_ = 2;
    return;
  }
  if (shapes_.size() * block_ * 256 > kMaxBlockPixels) {
    shapes_.clear();
    return;
  }
  for (int c = 0; c < sw; ++c) spans_[c].block = shape_of[c] * 256 * block_;
}

std::vector<Scaler::Rect> Scaler::scale(const Frame& f, std::uint32_t* dst, int pitch, bool all) const {
  std::vector<Rect> rects;
  if (w <= 0 || f.height != src_h || f.width != src_w) return rects;
  all = all || f.all_changed;
  if (all)  // the bars black; the picture's area is all written below
    for (int r = 0; r < win_h; ++r) {
      std::uint32_t* row = dst + static_cast<std::ptrdiff_t>(r) * pitch;
      if (r < y || r >= y + h) {
        std::fill_n(row, win_w, 0u);
      } else {
        std::fill_n(row, x, 0u);
        std::fill_n(row + x + w, win_w - x - w, 0u);
      }
    }
  const bool by_columns = !all && f.columns.size() == static_cast<std::size_t>(f.height);
  // The picture columns [c0, c1) that changed in a row; the whole row unless told.
  const auto columns = [&](int src_row) -> std::pair<int, int> {
    if (!by_columns) return {0, f.width};
    return {f.columns[src_row].first, f.columns[src_row].second};
  };
  // The window columns whose taps read picture columns in [c0, c1).
  const auto window_columns = [&](int c0, int c1) -> std::pair<int, int> {
    if (c0 == 0 && c1 == src_w) return {0, w};
    const auto first = std::partition_point(cols_.begin(), cols_.end(),
                                            [c0](const Tap& t) { return t.i + (t.w ? 1 : 0) < c0; });
    const auto end = std::partition_point(first, cols_.end(), [c1](const Tap& t) { return t.i < c1; });
    const int a = static_cast<int>(first - cols_.begin()), b = static_cast<int>(end - cols_.begin());
    return {a, b};
  };
  const auto& lut = f.colours;
  // With 16 colours, the blends across are few: a table of them, made again when the colours
  // change.
  if (table_.empty() || table_colours_ != lut) {
    if (!shapes_.empty()) {
      table_.resize(shapes_.size() * 256 * block_);
      std::uint32_t* block = table_.data();
      for (const auto& shape : shapes_)
        for (int pair = 0; pair < 256; ++pair, block += block_) {
          const std::uint32_t p = lut[pair >> 4], q = lut[pair & 15];
          for (std::size_t i = 0; i < shape.size(); ++i)
            block[i] = shape[i] ? blend_pixel(p, q, shape[i]) : p;
        }
    } else {
      table_.resize(weights_.size() * 256);
      for (std::size_t k = 0; k < weights_.size(); ++k)
        for (int p = 0; p < 16; ++p) {
          std::array<std::uint32_t, 16> same;
          same.fill(lut[p]);
          blend_bytes(same.data(), lut.data(), weights_[k], &table_[k * 256 + p * 16], 16);
        }
    }
    table_colours_ = lut;
  }
  // Lines are written four pixels or a block at a time, past their end.
  const int slack = std::max(4, block_);
  std::vector<std::uint32_t> line_a(w + slack), line_b(w + slack);
  std::vector<std::uint8_t> pairs(src_w);
  struct Have {
    int row = -1, a = 0, b = 0;
  } have_a, have_b;
  // A picture row scaled across, at least window columns [a, b): a block for each picture
  // column from the table; else each picture column's run of its colour, then the columns that
  // blend two from the table.
  auto line = [&](int src_row, int a, int b, std::vector<std::uint32_t>& out, Have& have) {
    if (have.row == src_row && have.a <= a && b <= have.b) return;
    const std::uint8_t* s = &f.pixels[static_cast<std::size_t>(src_row) * f.width];
    const int c0 = cols_[a].i, c1 = cols_[b - 1].i + 1;
    // Locals: the stores below might alias what a reference reaches.
    const Span* spans = spans_.data();
    const std::uint8_t* pair = pairs.data();
    const std::uint32_t* t = table_.data();
    std::uint32_t* o = out.data();
    if (w == src_w && blends_.empty()) {  // the picture's own width: a pixel a column
      for (int i = a; i < b; ++i) o[i] = lut[s[i] & 15];
      have = {src_row, a, b};
      return;
    }
    pixel_pairs(s, src_w, c0, c1, pairs.data());
    if (!shapes_.empty()) {
      // The usual widths of a block as constants: a block is then a copy or two.
      const auto blocks = [&](auto width) {
        const int n = width ? int{width} : block_, step = columns_a_block_;
        for (int c = c0; c < c1; c += step) {
          const std::uint32_t* from = t + spans[c].block + pair[c] * n;
          std::uint32_t* to = o + spans[c].start;
          for (int i = 0; i < n; i += 4) std::memcpy(to + i, from + i, 4 * sizeof *to);
        }
      };
      if (block_ == 4)
        blocks(std::integral_constant<int, 4>{});
      else if (block_ == 8)
        blocks(std::integral_constant<int, 8>{});
      else
        blocks(std::integral_constant<int, 0>{});
    } else {
      using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
      for (int c = c0; c < c1; ++c) {
        const std::uint32_t v = lut[s[c] & 15];
        const Pixels4 run = {v, v, v, v};
        for (int i = spans[c].start, e = i + spans[c].sharp; i < e; i += 4)
          std::memcpy(o + i, &run, sizeof run);
      }
      const Blend *from = blends_.data() + spans[c0].blend, *to = blends_.data() + spans[c1].blend;
      for (const Blend* d = from; d != to; ++d) o[d->at] = t[d->entry + pair[d->first]];
    }
    have = {src_row, spans[c0].start, spans[c1].start};
  };
  for (int j = 0; j < h; ++j) {
    const Tap t = rows_[j];
    const bool touched = all || f.changed[t.i] || (t.w && f.changed[t.i + 1]);
    if (!touched) continue;
    int c0 = f.width, c1 = 0;
    for (int r : {t.i, t.w ? t.i + 1 : t.i})
      if (all || f.changed[r]) {
        const auto [r0, r1] = columns(r);
        c0 = std::min(c0, r0);
        c1 = std::max(c1, r1);
      }
    const auto [a, b] = window_columns(c0, c1);
    if (a >= b) continue;
    std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y + j) * pitch + x;
    if (have_b.row == t.i) std::swap(line_a, line_b), std::swap(have_a, have_b);
    line(t.i, a, b, line_a, have_a);
    if (t.w == 0) {
      std::memcpy(out + a, line_a.data() + a, sizeof(std::uint32_t) * (b - a));
    } else {
      line(t.i + 1, a, b, line_b, have_b);
      blend_bytes(line_a.data() + a, line_b.data() + a, t.w, out + a, b - a);
    }
    const Rect r{x + a, y + j, b - a, 1};
    if (!rects.empty() && rects.back().x == r.x && rects.back().w == r.w &&
        rects.back().y + rects.back().h == r.y)
      ++rects.back().h;
    else
      rects.push_back(r);
  }
  if (all) rects.assign(1, {0, 0, win_w, win_h});
  return rects;
}

std::pair<int, int> Scaler::to_picture(int wx, int wy) const {
  if (w <= 0 || h <= 0) return {0, 0};
  const long long cx = std::clamp(wx - x, 0, w - 1), cy = std::clamp(wy - y, 0, h - 1);
  return {static_cast<int>(cx * src_w / w), static_cast<int>(cy * src_h / h)};
}

}  // namespace machine
