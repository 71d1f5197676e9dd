// The screen and the drawing state: start-up and mode changes, the state's setters, and the
// account each operation closes with finish().
#include "platform/dos/graphics/draw.h"

namespace gfx {

DrawState g;
std::int64_t g_touched = 0;
bool g_changed = false;
machine::Video& g_video = machine::state().video;

// Settles one operation: changes rises at most once however many pixels differed, and the pixels
// touched are charged even when none did. Both totals then start again from zero.
void finish() {
  if (g_changed) ++video().changes;
  const auto n = g_touched;
  g_touched = 0;
  g_changed = false;
  if (n > 0) machine::spend_pixels(n);
}

}  // namespace gfx

using namespace gfx;

namespace machine {

void reset_graphics_state() { gfx::g = gfx::DrawState{}; }

}  // namespace machine

// --- Start-up and mode changes ----------------------------------------------------------------

int registerbgidriver(void (*)()) { return VGA; }
int registerbgifont(void (*)()) { return SANS_SERIF_FONT; }
void EGAVGA_driver() {}
void sansserif_font() {}

void initgraph(int* driver, int* mode, const char*) {
  auto& v = video();
  // A null pointer or a value other than VGAMED selects VGAHI.
  const int m = (mode && *mode == VGAMED) ? VGAMED : VGAHI;
  v.mode = machine::Mode::Graphics;
  v.height = m == VGAMED ? 350 : machine::kMaxHeight;
  if (!machine::open_display()) {
    // The mode and height were set ahead of open_display(), so a failure has to return to text
    // mode at full height.
    v.mode = machine::Mode::Text;
    v.height = machine::kMaxHeight;
    g.result = grNotDetected;
    if (driver) *driver = grNotDetected;
    return;
  }
  if (driver) *driver = VGA;
  if (mode) *mode = m;
  v.pixels.fill(0);
  v.written.mark_all();
  machine::load_standard_palette(v);
  machine::reset_graphics_state();
  // Comes after the reset, which replaces all of g, result included.
  g.result = grOk;
}

void closegraph() {
  auto& v = video();
  v.mode = machine::Mode::Text;
  ++v.changes;
  machine::display_closed();
}

int graphresult() {
  // Reading the result clears it: after a failed initgraph() the first call gives grNotDetected
  // and the next grOk.
  const int r = g.result;
  g.result = grOk;
  return r;
}

int getmaxx() { return machine::kWidth - 1; }
int getmaxy() { return video().height - 1; }

// --- Drawing state ----------------------------------------------------------------------------

void setcolor(int color) { g.color = color & 15; }
int getcolor() { return g.color; }

void setfillstyle(int pattern, int color) {
  g.fill_pattern = pattern;
  g.fill_color = color & 15;
}

void setlinestyle(int, unsigned, int thickness) {
  // The first two arguments are ignored, and a width other than THICK_WIDTH becomes NORM_WIDTH.
  g.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void settextstyle(int font, int, int size) {
  g.font = font;
  // Size 0 becomes 1 and 12 becomes 10.
  g.size = std::clamp(size, 1, 10);
}

void settextjustify(int horiz, int vert) {
  g.horiz = horiz;
  g.vert = vert;
}
