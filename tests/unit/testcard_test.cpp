// A test card of the drawing library: every operation, both fonts at sizes 1 to 4 with the
// accented letters, and the 16 colours, written to testcard.png for the eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/core/machine.h"
#include "platform/dos/cp850.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"

namespace {

// Sixteen swatches at a pitch of 39: the last starts at x = 8 + 15 * 39 = 593 and its frame ends
// at 628, inside the 640 columns.
void swatches() {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  for (int i = 0; i < 16; ++i) {
    const int x = 8 + i * 39;
    setfillstyle(SOLID_FILL, i);
    bar(x, 440, x + 34, 470);
    setcolor(15);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    rectangle(x - 1, 439, x + 35, 471);
    char n[4];
    std::snprintf(n, sizeof n, "%d", i);
    // Black digits on the light colours 7, 11, 14 and 15, white on the rest, so that each number
    // stays readable.
    setcolor(i == 15 || i == 14 || i == 11 || i == 7 ? 0 : 15);
    outtextxy(x + 17, 455, n);
  }
}

void penalty_disc() {
  setfillstyle(SOLID_FILL, 14);
  setcolor(14);
  // Two pixels wider than the green ellipse drawn over it, which leaves a yellow rim.
  fillellipse(110, 70, 102, 62);
  setfillstyle(SOLID_FILL, 2);
  setcolor(2);
  fillellipse(110, 70, 100, 60);
  setfillstyle(SOLID_FILL, 4);
  setcolor(4);
  // Angles run counterclockwise from three o'clock. The red part is built from 55 slices of 2
  // degrees, so gaps between neighbouring sectors would show; radii 99 and 59 keep it inside the
  // green.
  for (int a = 90; a < 200; a += 2) sector(110, 70, a, a + 2, 99, 59);
  setfillstyle(SOLID_FILL, 12);
  setcolor(12);
  sector(110, 70, 20, 90, 99, 59);
  setcolor(14);
  ellipse(110, 70, 0, 360, 100, 60);
}

void lines_and_shapes() {
  setcolor(15);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  // A fan from level to a drop of 63 over 100 columns (k = 7 goes from y 31 to y 94); the thick
  // lines below add level, upright and steep cases.
  for (int k = 0; k < 8; ++k) line(230, 10 + k * 3, 330, 10 + k * 12);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(11);
  line(230, 110, 330, 110);
  line(340, 10, 340, 110);
  line(350, 10, 400, 110);
  setcolor(9);
  rectangle(410, 12, 470, 60);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setcolor(13);
  rectangle(410, 70, 470, 110);
  setfillstyle(SOLID_FILL, 1);
  bar(420, 80, 460, 100);
  setcolor(10);
  ellipse(530, 60, 0, 360, 50, 30);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(12);
  ellipse(530, 60, 45, 135, 40, 22);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  for (int x = 590; x < 636; x += 3)
    for (int y = 10; y < 110; y += 3) putpixel(x, y, (x + y) % 16);

  // A scroll-like sheet and a tack.
  const int sheet[] = {20, 150, 20, 260, 30, 280, 190, 280, 200, 260, 200, 150, 20, 150};
  setfillstyle(SOLID_FILL, 15);
  setcolor(15);
  fillpoly(7, sheet);
  const int tack[] = {40, 160, 42, 168, 42, 176, 40, 184, 44, 180, 50, 180,
                      54, 184, 52, 176, 52, 168, 54, 160, 50, 164, 44, 164};
  setfillstyle(SOLID_FILL, 7);
  setcolor(0);
  fillpoly(12, tack);
  drawpoly(12, tack);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(6);
  const int curl[] = {20, 150, 30, 140, 190, 140, 200, 150};
  drawpoly(4, curl);
  // The line style is shared state: the thin crosses in texts() rely on this reset.
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

  // A copy of the disc through getimage/putimage.
  std::vector<unsigned char> img(imagesize(60, 40, 160, 100));
  // Both corners are included, so the block is 101 by 61 pixels. It is cut from the middle of the
  // disc, which must therefore be drawn already, and lands on the sheet.
  getimage(60, 40, 160, 100, img.data());
  putimage(100, 160, img.data(), COPY_PUT);
}

void texts() {
  const char* accents = "ÀÉÍÒÚ àéíòú ÇçÑñ ¿¡·"_cp;
  settextjustify(LEFT_TEXT, TOP_TEXT);
  int y = 140;
  for (int size = 1; size <= 4; ++size) {
    setcolor(14);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    outtextxy(220, y, accents);
    // Cell height plus a gap of 4: the rows start at 140, 152, 172 and 200, and the other font
    // follows at 236.
    y += 8 * size + 4;
  }
  for (int size = 1; size <= 4; ++size) {
    setcolor(size % 2 ? 15 : 10);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, size);
    outtextxy(220, y, accents);
    y += textheight("H") + 12;
  }
  // Justification marks: a cross at each anchor.
  setcolor(12);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  const int ax[] = {40, 120, 200}, hj[] = {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT};
  const int vj[] = {TOP_TEXT, CENTER_TEXT, BOTTOM_TEXT};
  // Anchors go down in a diagonal: left/top at (40, 330), centred at (120, 360), right/bottom at
  // (200, 390). Each cross comes after its text, so it stays on top.
  for (int i = 0; i < 3; ++i) {
    settextjustify(hj[i], vj[i]);
    setcolor(11);
    outtextxy(ax[i], 330 + i * 30, "Ajuda");
    setcolor(12);
    line(ax[i] - 3, 330 + i * 30, ax[i] + 3, 330 + i * 30);
    line(ax[i], 327 + i * 30, ax[i], 333 + i * 30);
  }
  // Wider than the screen: cut at both edges.
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  setcolor(13);
  // 60 characters of 16 pixels make 960, so centred on 320 the text runs from -160 to 800.
  outtextxy(320, 425, "Només es poden demanar dues vocals mentres quedin consonants"_cp);
}

TEST(TestCard, DrawsEveryOperation) {
  testing_support::fresh_machine();
  setfillstyle(SOLID_FILL, 8);
  bar(0, 0, 639, 479);
  penalty_disc();
  lines_and_shapes();
  texts();
  swatches();
  const auto path = std::filesystem::current_path() / "testcard.png";
  ASSERT_TRUE(machine::write_shot(path.string()));
  const auto img = testing_support::read_png(path);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 480);
  // Swatch 6 starts at x = 242; the pixel at 247 lies left of its centred digit.
  EXPECT_EQ(img.at(8 + 6 * 39 + 5, 445), testing_support::dac_rgb(42, 21, 0));  // brown swatch
  // Up and to the left of the disc's centre (110, 70), within the slices from 90 to 200 degrees.
  EXPECT_EQ(img.at(90, 40), testing_support::dac_rgb(42, 0, 0));                // time part
}

}  // namespace
