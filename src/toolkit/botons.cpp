// Buttons raised and pressed, the dark and light backgrounds, outlined text, and the saving and
// restoring of screen areas in four strips.
#include <algorithm>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

// The rows or columns a background has marked so far in the row or column it is drawing.
unsigned char farb[640];

void vora_negra(int left, int top, int r, int b) {
  line(left + 1, top, r - 2, top);
  line(left + 1, b - 1, r - 2, b - 1);
  line(left, top + 1, left, b - 2);
  line(r - 1, top + 1, r - 1, b - 2);
}

// One draw of the program's generator scaled to 0..n-1, with the product in 32 bits.
int a_latzar(int n) { return static_cast<int>((static_cast<std::int32_t>(n) * dos_rand()) / 32768); }

// The backgrounds mark rows or columns in farb; never beyond it.
int marques(int n) { return std::clamp(n, 0, static_cast<int>(sizeof farb)); }

void marc_vermell() {
  setcolor(4);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(0, 0, max_h - 1, max_v - 1);
}

}  // namespace

void boto_win(int left, int top, int ample, int alt) {
  const int r = left + ample, b = top + alt;
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 7);
  bar(left + 3, top + 3, r - 4, b - 4);
  setcolor(0);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  vora_negra(left, top, r, b);
  setcolor(8);
  line(left + 1, b - 2, r - 2, b - 2);
  line(left + 2, b - 3, r - 2, b - 3);
  line(r - 2, top + 1, r - 2, b - 4);
  line(r - 3, top + 2, r - 3, b - 4);
  setcolor(15);
  line(left + 1, top + 1, r - 3, top + 1);
  line(left + 1, top + 2, r - 4, top + 2);
  line(left + 1, top + 3, left + 1, b - 3);
  line(left + 2, top + 3, left + 2, b - 4);
  mostrar_ratoli();
}

void pres_win(int left, int top, int ample, int alt) {
  const int r = left + ample, b = top + alt;
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 7);
  bar(left + 1, top + 1, r - 2, b - 2);
  setcolor(0);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  vora_negra(left, top, r, b);
  line(left + 1, top + 1, r - 2, top + 1);
  line(left + 1, b - 2, r - 2, b - 2);
  line(left + 1, top + 1, left + 1, b - 2);
  line(r - 2, top + 1, r - 2, b - 2);
  setcolor(8);
  line(left + 2, top + 2, r - 3, top + 2);
  line(left + 2, top + 2, left + 2, b - 3);
  mostrar_ratoli();
}

// Light blue dots on blue: max_h / 16 distinct random columns in every row but the last.
void ii_pantalla() {
  const int columnes = marques(max_h);
  setfillstyle(SOLID_FILL, 1);
  aturar_ratoli();
  std::fill(farb, farb + columnes, 0);
  bar(0, 0, max_h - 1, max_v - 1);
  for (int y = 0; y <= max_v - 2; ++y) {
    for (int fets = 0; fets < max_h / 16;) {
      const int x = a_latzar(max_h);
      if (x < 0 || x >= columnes || farb[x]) continue;
      farb[x] = 1;
      putpixel(x, y, 9);
      ++fets;
    }
    std::fill(farb, farb + columnes, 0);
  }
  marc_vermell();
  mostrar_ratoli();
}

// Blue dashes on light blue: for each of the max_h / 16 column offsets, max_v / 3 distinct
// random rows, repeated every max_h / 16 pixels across the screen.
void i_pantalla() {
  const int files = marques(max_v);
  const int pas = max_h / 16;
  setfillstyle(SOLID_FILL, 9);
  aturar_ratoli();
  std::fill(farb, farb + files, 0);
  bar(0, 0, max_h - 1, max_v - 1);
  for (int c = 0; c < pas; ++c) {
    for (int fets = 0; fets < max_v / 3;) {
      const int y = a_latzar(max_v);
      if (y < 0 || y >= files || farb[y]) continue;
      farb[y] = 1;
      for (int k = 0; k < 16; ++k) putpixel(c + k * pas, y, 1);
      ++fets;
    }
    std::fill(farb, farb + files, 0);
  }
  marc_vermell();
  mostrar_ratoli();
}

void penta_print(int pos_x, int pos_y, const char* answer, int col) {
  static constexpr int kVoltant[8][2] = {{1, 0},  {1, 1},  {1, -1}, {0, 1},
                                         {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}};
  const int vora = getcolor();
  for (const auto& d : kVoltant) outtextxy(pos_x + d[0], pos_y + d[1], answer);
  setcolor(col);
  outtextxy(pos_x, pos_y, answer);
  setcolor(vora);
}

void desar_p(int top_x, int top_y, int amplada, int altura, int a, taula_punters buf) {
  if (a < 0 || a > 7) return;
  const int incr = altura / 4;
  const unsigned mida = imagesize(top_x, top_y, top_x + amplada, top_y + incr);
  int y = top_y;
  for (int tira = 0; tira < 4; ++tira) {
    buf[a][tira] = farmalloc(mida);
    if (buf[a][tira] == nullptr) problema("", 2);
    getimage(top_x, y, top_x + amplada, y + incr, buf[a][tira]);
    y += incr + 1;
  }
}

void recuperar_p(int top_x, int top_y, int altura, int a, taula_punters buf) {
  if (a < 0 || a > 7) return;
  const int incr = altura / 4;
  int y = top_y;
  for (int tira = 0; tira < 4; ++tira) {
    if (buf[a][tira] != nullptr) putimage(top_x, y, buf[a][tira], COPY_PUT);
    y += incr + 1;
  }
}

void alliberar_p(int a, taula_punters buf) {
  if (a < 0 || a > 7) return;
  for (int tira = 0; tira < 4; ++tira) {
    if (buf[a][tira] != nullptr) farfree(buf[a][tira]);
    buf[a][tira] = nullptr;
  }
}
