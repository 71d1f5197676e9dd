// COMPTADOR: one seven-segment digit of the score counter.
#include "game/comptador.h"

#include "platform/dos/graphics.h"

namespace {

// Draws a digit by blacking out its whole cell and then filling a white bar for each lit segment.
// Each segment is one bit, so a digit's shape is a single number in a table indexed by the digit,
// and drawing tests that number bit by bit.
enum Segment {
  kTop = 1,
  kMiddle = 2,
  kBottom = 4,
  kUpLeft = 8,
  kUpRight = 16,
  kLowLeft = 32,
  kLowRight = 64
};

// The segments lit for each digit 0..9.
constexpr int kEncesos[10] = {
    kTop | kBottom | kUpLeft | kUpRight | kLowLeft | kLowRight,            // 0
    kUpRight | kLowRight,                                                  // 1
    kTop | kMiddle | kBottom | kUpRight | kLowLeft,                        // 2
    kTop | kMiddle | kBottom | kUpRight | kLowRight,                       // 3
    kMiddle | kUpLeft | kUpRight | kLowRight,                              // 4
    kTop | kMiddle | kBottom | kUpLeft | kLowRight,                        // 5
    kTop | kMiddle | kBottom | kUpLeft | kLowLeft | kLowRight,             // 6
    kTop | kUpRight | kLowRight,                                           // 7
    kTop | kMiddle | kBottom | kUpLeft | kUpRight | kLowLeft | kLowRight,  // 8
    kTop | kMiddle | kBottom | kUpLeft | kUpRight | kLowRight,             // 9
};

}  // namespace

void posa_xifra(int xifra, int hor, int ver, int gaph, int gapv, int costat, int high) {
  const int h = hor, v = ver, gh = gaph, gv = gapv, c = costat, k = high;
  setfillstyle(SOLID_FILL, 0);
  // Clearing first removes the segments of the previous digit. With the counter's sizes (5, 5, 30,
  // 23) at (460, 40), the cell runs to x 460 + 10 + 30 = 500 and y 40 + 15 + 46 = 101, clear of
  // the next digit at 510.
  bar(h, v, h + 2 * gh + c, v + 3 * gv + 2 * k);
  if (xifra < 0 || xifra > 9) return;  // no such digit: the cell stays black
  const int s = kEncesos[xifra];
  setfillstyle(SOLID_FILL, 15);
  if (s & kTop) bar(h + gh, v, h + gh + c, v + gv);
  if (s & kMiddle) bar(h + gh, v + gv + k, h + gh + c, v + 2 * gv + k);
  if (s & kBottom) bar(h + gh, v + 2 * gv + 2 * k, h + gh + c, v + 3 * gv + 2 * k);
  if (s & kUpLeft) bar(h, v + gv, h + gh, v + gv + k);
  if (s & kUpRight) bar(h + gh + c, v + gv, h + 2 * gh + c, v + gv + k);
  if (s & kLowLeft) bar(h, v + 2 * gv + k, h + gh, v + 2 * gv + 2 * k);
  if (s & kLowRight) bar(h + gh + c, v + 2 * gv + k, h + 2 * gh + c, v + 2 * gv + 2 * k);
}
