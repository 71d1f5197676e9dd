// What a monitor showed of the machine: the screen through the colour registers with the mouse
// driver's arrow, or the text screen; frames sampled at the display's frame boundaries; and the
// scaling of a frame into a window of any size with sharp pixels.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/machine.h"

namespace machine {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A 6-bit colour register component as an 8-bit one.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>(((v & 63) * 255 + 31) / 63);
}

// What each palette index 0..15 shows now.
std::array<Rgb, 16> palette_colours(const Video& video);

// The text screen as a 640 x 400 picture: 1 where a glyph dot is lit. Each 8 x 8 glyph is drawn
// 8 x 16, its rows doubled; the ink is light grey (170) on black.
inline constexpr int kTextPictureHeight = 400;
inline constexpr std::uint8_t kTextInk = 170;
void render_text(const TextScreen& text, std::vector<std::uint8_t>& out);

// The driver's pointer: the classic arrow, hotspot at its tip (top left), drawn in palette
// colours 0 (outline) and 15 (body), so it fades with the screen as it did.
inline constexpr int kArrowW = 12;
inline constexpr int kArrowH = 19;
enum class ArrowDot : std::uint8_t { Clear, Black, White };
ArrowDot arrow_dot(int x, int y);

// A frame as the monitor shows it: 640 wide, 480 or 350 rows of graphics or the 400 of the
// text screen. Each pixel is one of 16 colours (a byte a pixel keeps the frame small): graphics
// in palette indices, the text screen in 0 (black) and 1 (ink).
struct Frame {
  int width = kWidth, height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<std::uint32_t, 16> colours{};  // what each pixel value shows, 0x00RRGGBB
  std::vector<std::uint8_t> changed;        // a row each: differs from the frame shown before
  // A row each, when given: the columns [first, end) of a changed row that differ.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> columns;
  bool all_changed = true;   // the size or the whole picture changed
  std::uint64_t serial = 0;  // bumped for every frame that differs from the last
  std::uint32_t colour(std::size_t i) const { return colours[pixels[i] & 15]; }
};

// The screen now, without the pointer, as 8-bit RGB triples (the replay's `shot`).
void screen_rgb(const Machine& m, std::vector<std::uint8_t>& rgb, int& width, int& height);

// Samples what the monitor shows into its frame, converting only what changed.
class Presenter {
 public:
  // True when the new frame differs from the last. Takes the screen's marks of what was written
  // (Video::written) and clears them.
  bool sample(Machine& m);
  const Frame& frame() const { return frame_; }
  // Forget the last frame: the next sample redraws all (a host that lost its picture).
  void invalidate() { valid_ = false; }
  // True when a sample now might give a new frame: the screen, its mode or the arrow changed.
  bool stale(const Machine& m) const;

 private:
  struct PointerLook {
    bool shown = false;
    int x = 0, y = 0;
    bool operator==(const PointerLook&) const = default;
  };
  static PointerLook pointer_of(const Machine& m);
  void mark_pointer(const PointerLook& p);
  void mark(int y, int x0, int x1);  // columns [x0, x1) of row y changed
  void paint_pointer(const PointerLook& p);
  void restore_under(const PointerLook& p);

  Frame frame_;
  bool valid_ = false;
  Mode mode_ = Mode::Text;
  std::uint64_t video_changes_ = 0, text_changes_ = 0;
  std::array<std::uint8_t, kArrowW * kArrowH> under_pointer_{};  // what the arrow covers
  std::vector<std::uint8_t> dots_;
  PointerLook pointer_;
};

// Where the 4:3 picture lies in a window, and how each window pixel is made: the picture fills
// the largest 4:3 area that fits, scaled up by the largest whole number that fits and smoothed
// only in the last step (sharp bilinear), so pixels stay sharp at any size. 350 and 400 rows are
// stretched to 4:3 as a monitor showed them.
class Scaler {
 public:
  Scaler() = default;
  Scaler(int win_w, int win_h, int src_w, int src_h);
  int x = 0, y = 0, w = 0, h = 0;  // the picture's area in the window
  int win_w = 0, win_h = 0, src_w = 0, src_h = 0;
  // An area of the window.
  struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
  };
  // Scales the frame into a 0x00RRGGBB window buffer (`pitch` pixels a row): everything when
  // `all` (the bars black too), else what the frame's changed rows and columns touch. Returns
  // the areas of the window written. One thread at a time: it keeps a table between frames.
  std::vector<Rect> scale(const Frame& f, std::uint32_t* dst, int pitch, bool all) const;
  // The picture pixel under a window position, clamped to the picture.
  std::pair<int, int> to_picture(int wx, int wy) const;

 private:
  struct Tap {
    int i;            // first source pixel
    std::uint16_t w;  // weight of the next one, 0..256
  };
  std::vector<Tap> cols_, rows_;
  // Whole rows are built a picture column at a time: column c shows in window columns
  // [spans_[c].start, spans_[c + 1].start), the first `sharp` of them its colour alone, the rest
  // blending it with the next (blends_, from spans_[c].blend).
  struct Span {
    int start, sharp, blend;
    int block;  // where its shape's blocks begin in the table
  };
  std::vector<Span> spans_;  // one a picture column, and one past the last
  struct Blend {
    int at, first;  // the window column and its first picture column
    int entry;      // where its weight's blends begin in the table
  };
  std::vector<Blend> blends_;           // in window order
  std::vector<std::uint16_t> weights_;  // the weights of blends_, each once
  // The spans' shapes, each once: the weight of each of their window columns. With few shapes,
  // the table holds a block of pixels for each shape and two colours, and a picture column is
  // one block copied.
  std::vector<std::vector<std::uint16_t>> shapes_;
  int block_ = 0;            // pixels a block: the widest span, in whole steps of four
  int columns_a_block_ = 1;  // picture columns a block shows
  // The table of the last frame's colours (blocks, or else a row of 16 x 16 blends for each
  // weight; empty until made, and at the picture's own width), kept while they stay: frames
  // that change a few pixels do not make it again.
  mutable std::vector<std::uint32_t> table_;
  mutable std::array<std::uint32_t, 16> table_colours_{};
};

}  // namespace machine
