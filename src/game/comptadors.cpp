// The two instruments at the top of the game screen: the score oval and the penalty disc.
#include "game/comptador.h"
#include "game/torvik.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {
constexpr int kOvalX = 530;  // the score oval: the disc's shape, on the right
}  // namespace

void inicialitzar_comptadors() {
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 14);
  setcolor(14);
  fillellipse(kOvalX, kDiscY, kDiscRx + 2, kDiscRy + 2);
  setfillstyle(SOLID_FILL, 0);
  setcolor(0);
  fillellipse(kOvalX, kDiscY, kDiscRx, kDiscRy);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(14);
  penta_print(kOvalX, 110, t[kPunts][llengua], 13);
  mostrar_ratoli();
  ini_temps();
  ini_punts();
}

void ini_temps() {
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 14);
  setcolor(14);
  fillellipse(kDiscX, kDiscY, kDiscRx + 2, kDiscRy + 2);
  setfillstyle(SOLID_FILL, 2);
  setcolor(2);
  fillellipse(kDiscX, kDiscY, kDiscRx, kDiscRy);
  mostrar_ratoli();
}

void ini_punts() {
  aturar_ratoli();
  posa_xifra(puntc, 460, 40, 5, 5, 30, 23);
  posa_xifra(puntd, 510, 40, 5, 5, 30, 23);
  posa_xifra(puntu, 560, 40, 5, 5, 30, 23);
  mostrar_ratoli();
}

// Adds the points of one step one at a time, so the counter is seen running up.
void incrementar_comptador_be() {
  for (int i = 0; i < valor_de_lletres; ++i) {
    if (++puntu == 10) {
      puntu = 0;
      ++puntd;
    }
    if (puntd == 10) {
      puntd = 0;
      ++puntc;
    }
    ini_punts();
    actualitzar_temps();
  }
}

// One step of the time part per change of the clock's second that a call sees.
void actualitzar_temps() {
  temps_actual = dos_time();
  if (temps_actual == temps_inicial) return;
  temps_inicial = temps_actual;
  angle += 2 * ajut;
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 4);
  setcolor(4);
  if (angle + 90 <= 360) sector(kDiscX, kDiscY, 90, angle + 90, kDiscRx - 1, kDiscRy - 1);
  if (angle + 90 >= 360) {
    sector(kDiscX, kDiscY, 90, 360, kDiscRx - 1, kDiscRy - 1);
    sector(kDiscX, kDiscY, 0, angle - 270, kDiscRx - 1, kDiscRy - 1);
  }
  setcolor(14);
  ellipse(kDiscX, kDiscY, 0, 360, kDiscRx, kDiscRy);
  mostrar_ratoli();
}
