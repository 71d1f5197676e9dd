// The marks of what the drawing wrote, from which the presenter learns what changed: every
// operation, in the screen's middle and cut off at each of its edges, over a busy picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/graphics.h"
#include "support/support.h"

namespace {

// A picture of every colour in runs and dots, which no operation leaves as it was.
void busy_picture() {
  auto& v = machine::state().video;
  // The fixed seed gives the same picture on each run, so a failure at a given operation and place
  // comes back.
  std::mt19937 rng(7);
  // Every seventh pixel takes a random colour, the rest come in runs of five that climb through
  // the 16 colours: pixel 10 gets 10 / 5 = 2, pixel 14 a random one.
  for (std::size_t i = 0; i < v.pixels.size(); ++i)
    v.pixels[i] = static_cast<std::uint8_t>(i % 7 == 0 ? rng() % 16 : (i / 5) % 16);
  // The loop stores pixels without going through the drawing calls, so the marks and the change
  // counter have to be brought up by hand.
  v.written.mark_all();
  ++v.changes;
}

// The name goes into the failure trace. An operation may change line, fill or text settings
// without putting them back, since each case starts from a fresh machine.
struct Operation {
  const char* name;
  std::function<void(int x, int y)> draw;  // drawn about (x, y)
};

// Builds a buffer for putimage: width and height as two-byte numbers, low byte first, then the
// pixel data. The high bytes stay 0, so both sizes must be below 256.
std::vector<std::uint8_t> image_of(int w, int h) {
  std::vector<std::uint8_t> img(imagesize(0, 0, w - 1, h - 1));
  img[0] = static_cast<std::uint8_t>(w);
  img[1] = 0;
  img[2] = static_cast<std::uint8_t>(h);
  img[3] = 0;
  // The cast keeps the low byte: i = 4 gives 159, and i = 7 gives 270, stored as 14.
  for (std::size_t i = 4; i < img.size(); ++i) img[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return img;
}

const std::vector<Operation>& operations() {
  static const std::vector<Operation> ops = {
      {"putpixel", [](int x, int y) { putpixel(x, y, 14); }},
      {"line across", [](int x, int y) { line(x - 30, y, x + 30, y); }},
      {"line down", [](int x, int y) { line(x, y - 30, x, y + 30); }},
      {"line slanting", [](int x, int y) { line(x - 40, y - 9, x + 40, y + 9); }},
      {"line steep", [](int x, int y) { line(x + 3, y - 40, x - 3, y + 40); }},
      {"thick line slanting",
       [](int x, int y) {
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         line(x - 40, y + 20, x + 40, y - 20);
       }},
      {"thick line down",
       [](int x, int y) {
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         line(x, y - 30, x, y + 30);
       }},
      {"rectangle", [](int x, int y) { rectangle(x - 20, y - 10, x + 20, y + 10); }},
      {"thick rectangle",
       [](int x, int y) {
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         rectangle(x - 20, y - 10, x + 20, y + 10);
       }},
      {"bar", [](int x, int y) { bar(x - 25, y - 12, x + 25, y + 12); }},
      {"bar of whole rows", [](int, int y) { bar(0, y - 3, 639, y + 3); }},
      {"empty bar",
       [](int x, int y) {
         // An empty fill paints in the background colour, so the 3 does not show. It replaces the
         // solid fill that the test sets before drawing.
         setfillstyle(EMPTY_FILL, 3);
         bar(x - 5, y - 5, x + 5, y + 5);
       }},
      {"arc", [](int x, int y) { ellipse(x, y, 30, 250, 40, 25); }},
      {"whole ellipse", [](int x, int y) { ellipse(x, y, 0, 360, 40, 25); }},
      {"thick arc",
       [](int x, int y) {
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         // The end angle runs past a full turn: 420 is 60 degrees on the next one, a sweep of 320
         // degrees.
         ellipse(x, y, 100, 420, 30, 18);
       }},
      {"filled ellipse", [](int x, int y) { fillellipse(x, y, 35, 20); }},
      {"sector", [](int x, int y) { sector(x, y, 90, 300, 36, 28); }},
      {"thin sector", [](int x, int y) { sector(x, y, 90, 92, 36, 28); }},
      {"drawpoly",
       [](int x, int y) {
         // drawpoly does not close the figure itself, so the triangle repeats its first point as
         // the fourth; fillpoly below closes its own.
         const int p[] = {x - 30, y - 20, x + 25, y - 5, x - 10, y + 25, x - 30, y - 20};
         drawpoly(4, p);
       }},
      {"fillpoly",
       [](int x, int y) {
         const int p[] = {x - 30, y - 20, x + 25, y - 5, x + 5, y + 30, x - 35, y + 10};
         fillpoly(4, p);
       }},
      {"text, 8 x 8",
       [](int x, int y) {
         settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
         // Five characters of 8 x 8 take 40 x 8 pixels, so this offset centres them on (x, y).
         outtextxy(x - 20, y - 4, "Quilm");
       }},
      {"text, 8 x 8 at 3",
       [](int x, int y) {
         settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
         settextjustify(CENTER_TEXT, CENTER_TEXT);
         outtextxy(x, y, "Ab");
       }},
      {"text, stroked",
       [](int x, int y) {
         settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
         settextjustify(CENTER_TEXT, CENTER_TEXT);
         outtextxy(x, y, "Wy");
       }},
      {"text, stroked small",
       [](int x, int y) {
         settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 1);
         outtextxy(x - 10, y, "a-z");
       }},
      {"image at an even column",
       [](int x, int y) {
         const auto img = image_of(21, 9);
         // Clearing the low bit makes the column even: 637 becomes 636. The next operation sets it
         // instead, so 320 becomes 321.
         putimage(x & ~1, y, img.data(), COPY_PUT);
       }},
      {"image at an odd column",
       [](int x, int y) {
         const auto img = image_of(20, 7);
         putimage(x | 1, y, img.data(), COPY_PUT);
       }},
      // The other ways of putting: 1 xor, 2 or, 3 and, 4 not.
      {"image xor",
       [](int x, int y) {
         const auto img = image_of(13, 6);
         putimage(x, y, img.data(), 1);
       }},
      {"image or", [](int x, int y) { putimage(x, y, image_of(13, 6).data(), 2); }},
      {"image and", [](int x, int y) { putimage(x, y, image_of(13, 6).data(), 3); }},
      {"image not", [](int x, int y) { putimage(x, y, image_of(13, 6).data(), 4); }},
      {"an image taken from the screen and put beside",
       [](int x, int y) {
         // A block of 17 x 17, put back 12 columns left and one row down, so it overlaps its
         // source. At (639, 479) the source starts at column 642, past the screen's edge.
         std::vector<std::uint8_t> img(imagesize(x + 3, y - 8, x + 19, y + 8));
         getimage(x + 3, y - 8, x + 19, y + 8, img.data());
         putimage(x - 9, y - 7, img.data(), COPY_PUT);
       }},
  };
  return ops;
}

// The check runs one way: a changed pixel must be marked and reported, but marks wider than the
// change pass.
TEST(Written, EveryChangedPixelIsMarkedAndPresented) {
  // The middle, each edge and corner, where the operations are cut off.
  const std::array<std::array<int, 2>, 7> places = {
      {{320, 240}, {2, 150}, {637, 300}, {300, 1}, {200, 478}, {0, 0}, {639, 479}}};
  for (const Operation& op : operations())
    for (const auto& [x, y] : places) {
      SCOPED_TRACE(std::string(op.name) + " at " + std::to_string(x) + ", " + std::to_string(y));
      testing_support::fresh_machine();
      int d = VGA, m = VGAHI;
      initgraph(&d, &m, "");
      machine::state().video.written.on =
          true;  // as in a window: a replay that takes no frames marks nothing
      // Comes after initgraph, which clears the screen.
      busy_picture();
      setcolor(13);
      setfillstyle(SOLID_FILL, 10);
      auto& core = machine::core();
      auto& v = machine::state().video;
      // The presenter takes in the busy picture first. Otherwise its mark over the whole screen
      // would still stand and hide whatever the operation failed to mark.
      core.presenter.invalidate();
      core.presenter.sample(machine::state());
      ASSERT_EQ(v.written.top, machine::kMaxHeight);  // taken by the presenter
      const auto before = v.pixels;
      op.draw(x, y);
      int changed = 0, unmarked = 0;
      for (int row = 0; row < v.height; ++row)
        for (int col = 0; col < machine::kWidth; ++col) {
          const std::size_t i = static_cast<std::size_t>(row) * machine::kWidth + col;
          // A pixel drawn in the colour it already had counts as unchanged, hence the busy picture
          // underneath.
          if (v.pixels[i] == before[i]) continue;
          ++changed;
          // Rows and columns are half-open: first 10 and end 13 cover columns 10 to 12.
          const bool marked = row >= v.written.top && row < v.written.bottom && col >= v.written.first[row] &&
                              col < v.written.end[row];
          // Only the first unmarked pixel gets a message; the others are just counted.
          if (!marked && unmarked++ == 0) ADD_FAILURE() << "unmarked change at " << col << ", " << row;
        }
      EXPECT_EQ(unmarked, 0);
      if (changed == 0) {  // all of it off the screen (an arc turned away from the corner)
        // Only the middle place has x = 320, and there each operation must change something.
        EXPECT_NE(x, 320) << "nothing drawn in the middle";
        continue;
      }
      // The frame shows the screen as it is now, and says which rows changed.
      ASSERT_TRUE(core.presenter.sample(machine::state()));
      const machine::Frame& f = core.presenter.frame();
      int wrong = 0, unreported = 0;
      for (int row = 0; row < v.height; ++row)
        for (int col = 0; col < machine::kWidth; ++col) {
          const std::size_t i = static_cast<std::size_t>(row) * machine::kWidth + col;
          // Adds 1 for each differing pixel, over the whole screen and not just where the
          // operation drew.
          wrong += f.pixels[i] != v.pixels[i];
          if (v.pixels[i] != before[i] &&
              !(f.changed[row] && col >= f.columns[row].first && col < f.columns[row].second))
            ++unreported;
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(unreported, 0);
    }
}

}  // namespace
