// The picture: colour registers to colours, the text screen and the arrow, frames and scaling.
#include "platform/core/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

bool Presenter::sample(const Machine& m) {
  const int h = picture_height(m);
  const std::size_t n = static_cast<std::size_t>(kWidth) * h;
  const bool resized = !valid_ || m.video.mode != mode_ || h != frame_.height;
  PointerLook pointer;
  pointer.shown = m.video.mode == Mode::Graphics && m.mouse.counter == 0;
  if (pointer.shown) {
    pointer.x = m.mouse.x;
    pointer.y = m.mouse.y;
  }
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
    // Each changed row from its first to its last changed column.
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = now + static_cast<std::size_t>(y) * kWidth;
      std::uint8_t* under = &frame_.pixels[static_cast<std::size_t>(y) * kWidth];
      if (std::memcmp(row, under, kWidth) == 0) continue;
      int x0 = 0, x1 = kWidth;
      while (row[x0] == under[x0]) ++x0;
      while (row[x1 - 1] == under[x1 - 1]) --x1;
      std::memcpy(under + x0, row + x0, static_cast<std::size_t>(x1 - x0));
      mark(y, x0, x1);
    }
    video_changes_ = m.video.changes;
    text_changes_ = m.text.changes;
  }
  if (all)
    for (int y = 0; y < h; ++y) mark(y, 0, kWidth);
  mode_ = m.video.mode;
  valid_ = true;
  // The rows under the old arrow and the new one are shown again.
  if (!resized) mark_pointer(pointer_);
  mark_pointer(pointer);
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
// fits 16 bits). Two pixels a step in the compiler's vectors, the rest one byte at a time.
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Words8 = std::uint16_t __attribute__((vector_size(16)));

inline Words8 load_words(const void* p) {
  Bytes8 v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, Words8);
}

inline void store_bytes(void* p, Words8 v) {
  const Bytes8 b = __builtin_convertvector(v >> 8, Bytes8);
  std::memcpy(p, &b, sizeof b);
}

inline std::uint32_t blend_pixel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((a >> shift) & 0xFF) * (256 - w) + ((b >> shift) & 0xFF) * w) >> 8) << shift;
  return out;
}

// Window columns [a, b) of one picture row, from the row's colours: column i blends the colours
// of picture columns first[i] and next[i], by weights[4 i] (given for each of its bytes).
void gather_blend(const std::uint32_t* colours, const int* first, const int* next,
                  const std::uint16_t* weights, std::uint32_t* out, int a, int b) {
  int i = a;
  for (; i + 2 <= b; i += 2) {
    const std::uint32_t p[2] = {colours[first[i]], colours[first[i + 1]]};
    const std::uint32_t q[2] = {colours[next[i]], colours[next[i + 1]]};
    Words8 w;
    std::memcpy(&w, weights + 4 * i, sizeof w);
    store_bytes(out + i, load_words(p) * (256 - w) + load_words(q) * w);
  }
  for (; i < b; ++i) out[i] = blend_pixel(colours[first[i]], colours[next[i]], weights[4 * i]);
}

// One weight for the whole row.
void blend_bytes(const std::uint32_t* a, const std::uint32_t* b, std::uint16_t w, std::uint32_t* out,
                 int pixels) {
  const std::uint16_t v = static_cast<std::uint16_t>(256 - w);
  int i = 0;
  for (; i + 2 <= pixels; i += 2) store_bytes(out + i, load_words(a + i) * v + load_words(b + i) * w);
  for (; i < pixels; ++i) out[i] = blend_pixel(a[i], b[i], w);
}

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
  sharp_cols_ = std::all_of(cols_.begin(), cols_.end(), [](const Tap& t) { return t.w == 0; });
  col_first_.resize(w);
  col_next_.resize(w);
  col_weights_.resize(static_cast<std::size_t>(w) * 4);
  for (int i = 0; i < w; ++i) {
    col_first_[i] = cols_[i].i;
    col_next_[i] = cols_[i].i + (cols_[i].w ? 1 : 0);
    std::fill_n(&col_weights_[static_cast<std::size_t>(i) * 4], 4, cols_[i].w);
  }
}

std::vector<Scaler::Rect> Scaler::scale(const Frame& f, std::uint32_t* dst, int pitch, bool all) const {
  std::vector<Rect> rects;
  if (w <= 0 || f.height != src_h) return rects;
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
    const auto first = std::partition_point(cols_.begin(), cols_.end(),
                                            [c0](const Tap& t) { return t.i + (t.w ? 1 : 0) < c0; });
    const auto end = std::partition_point(first, cols_.end(), [c1](const Tap& t) { return t.i < c1; });
    const int a = static_cast<int>(first - cols_.begin()), b = static_cast<int>(end - cols_.begin());
    return {a, b};
  };
  std::vector<std::uint32_t> line_a(w), line_b(w), colours(f.width);
  struct Have {
    int row = -1, a = 0, b = 0;
  } have_a, have_b;
  // A picture row scaled across, window columns [a, b): the row's colours looked up once, each
  // column's two picture pixels gathered from them and blended, two columns a step.
  auto line = [&](int src_row, int a, int b, std::vector<std::uint32_t>& out, Have& have) {
    if (have.row == src_row && have.a <= a && b <= have.b) return;
    const std::uint8_t* s = &f.pixels[static_cast<std::size_t>(src_row) * f.width];
    const auto& lut = f.colours;
    if (sharp_cols_) {
      for (int i = a; i < b; ++i) out[i] = lut[s[cols_[i].i] & 15];
    } else {
      for (int c = cols_[a].i; c <= col_next_[b - 1]; ++c) colours[c] = lut[s[c] & 15];
      gather_blend(colours.data(), col_first_.data(), col_next_.data(), col_weights_.data(), out.data(), a,
                   b);
    }
    have = {src_row, a, b};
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
