// The list selector: a white field showing one text of a table, between a down and an up
// arrow button that step the caller's value within its bounds.
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

// The arrow glyphs, lines (x0, y0, x1, y1) from the glyph's origin: a head widening towards
// row 6 and a three-column shaft; the down arrow is the up one mirrored about row 6.
constexpr int kAmunt[7][4] = {{5, 3, 7, 3},  {4, 4, 8, 4},  {3, 5, 9, 5}, {2, 6, 10, 6},
                              {5, 3, 5, 10}, {6, 2, 6, 10}, {7, 3, 7, 10}};

void fletxa(int x, int y, bool avall) {
  aturar_ratoli();
  setcolor(0);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  for (const auto& l : kAmunt) {
    if (avall)
      line(x + l[0], y + 12 - l[1], x + l[2], y + 12 - l[3]);
    else
      line(x + l[0], y + l[1], x + l[2], y + l[3]);
  }
  mostrar_ratoli();
}

}  // namespace

void fletxa_u(int left, int top) { fletxa(left, top, false); }

void fletxa_d(int left, int top) { fletxa(left, top, true); }

void posa_selector_text(int left, int top, int actual, char** txt) {
  aturar_ratoli();
  boto_win(left, top, 25, 25);
  fletxa_d(left + 6, top + 6);
  setfillstyle(SOLID_FILL, 15);
  bar(left + 30, top, left + 140, top + 22);
  boto_win(left + 145, top, 25, 25);
  fletxa_u(left + 151, top + 6);
  setcolor(0);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  if (txt != nullptr && txt[actual] != nullptr) outtextxy(left + 85, top + 12, txt[actual]);
  mostrar_ratoli();
}

// Uses the position of the caller's last mouse reading; each hit steps once and paces the
// auto-repeat of a held button with its 250 ms wait.
void modificar_selector_text(int lim_inf, int lim_sup, int p_x, int p_y, int* var, char** txt) {
  if (clicc(p_x, p_y, 25, 25)) moure_selector(-1, lim_inf, lim_sup, p_x, p_y, var, txt);
  if (clicc(p_x + 145, p_y, 25, 25)) moure_selector(1, lim_inf, lim_sup, p_x, p_y, var, txt);
}

void moure_selector(int pas, int lim_inf, int lim_sup, int p_x, int p_y, int* var, char** txt) {
  if (pas < 0) {
    if (--*var < lim_inf) *var = lim_inf;
    pres_win(p_x, p_y, 25, 25);
    fletxa_d(p_x + 6, p_y + 6);
  } else {
    if (++*var > lim_sup) *var = lim_sup;
    pres_win(p_x + 145, p_y, 25, 25);
    fletxa_u(p_x + 151, p_y + 6);
  }
  delay(250);
  posa_selector_text(p_x, p_y, *var, txt);
}
