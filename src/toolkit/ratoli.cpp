// The mouse layer: driver start-up, showing and hiding the pointer, and the strict hit test.
#include <cstdint>

#include "platform/dos/dos.h"
#include "toolkit/varis.h"

namespace {

// Only ax is set for the services without inputs, so that the position of the last reading
// stays in regs across a hide or a show (callers test it with clicc after drawing).
void servei(std::uint16_t ax) {
  regs.x.ax = ax;
  int86(0x33, &regs, &regs);
}

void servei(std::uint16_t ax, std::uint16_t cx, std::uint16_t dx) {
  regs.x.cx = cx;
  regs.x.dx = dx;
  servei(ax);
}

}  // namespace

void activar_ratoli() {
  servei(0);
  if (regs.x.ax == 0) problema("", 1);
  servei(7, 0, static_cast<std::uint16_t>(max_h - 2));
  servei(8, 0, static_cast<std::uint16_t>(max_v - 2));
  servei(1);
}

void aturar_ratoli() { servei(2); }

void llegir_ratoli() { servei(3); }

void mostrar_ratoli() { servei(1); }

// The comparisons are made on 16-bit unsigned numbers, as the driver's registers are: a corner
// left of or above the screen counts as a huge number, so nothing lies inside it.
int clicc(int min_x, int min_y, int amp_x, int amp_y) {
  const std::uint16_t x = regs.x.cx, y = regs.x.dx;
  const auto x0 = static_cast<std::uint16_t>(min_x), y0 = static_cast<std::uint16_t>(min_y);
  const auto x1 = static_cast<std::uint16_t>(min_x + amp_x);
  const auto y1 = static_cast<std::uint16_t>(min_y + amp_y);
  return (x0 < x && x < x1 && y0 < y && y < y1) ? 1 : 0;
}

int clic(int min_x, int min_y, int amp_x, int amp_y) {
  llegir_ratoli();
  if ((regs.x.bx & 1) == 0) return -1;
  return clicc(min_x, min_y, amp_x, amp_y);
}

void esborra_ratoli_clic() {
  do {
    llegir_ratoli();
    delay(50);
  } while ((regs.x.bx & 3) != 0);
}
