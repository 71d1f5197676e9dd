// The clue in its frame, the panel that asks for a key, and the end of a game.
#include <cstring>

#include "game/torvik.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "sound/music.h"
#include "toolkit/varis.h"

// Shows the clue in a frame, at most once per game, and closes the game. mostrar_ajuda draws where
// the help button was and empties descrip, so the call in final_partida does nothing when the clue
// is already up. final_partida then reveals the letters and waits for a key before going on, so
// the finished board can be read.
void mostrar_ajuda() {
  // For an empty clue una_partida has already restored and released kZonaAjuda, so nothing here
  // may touch that area again.
  if (!descrip[0]) return;
  aturar_ratoli();
  recuperar(kZonaAjuda);  // takes the help button away
  alliberar(kZonaAjuda);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  if (pista_petita(textwidth(descrip))) settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(0);
  int w;
  const TallPista tall = tallar_pista(descrip);
  if (!tall.dues_linies) {
    penta_print(320, 345, descrip, 11);
    w = textwidth(descrip);
  } else {
    char linia1[200], linia2[200];
    std::memcpy(linia1, descrip, tall.fi1);
    linia1[tall.fi1] = 0;
    std::strcpy(linia2, descrip + tall.inici2);
    penta_print(320, 334, linia1, 11);
    penta_print(320, 357, linia2, 11);
    const int w1 = textwidth(linia1), w2 = textwidth(linia2);
    w = w1 > w2 ? w1 : w2;
  }
  setcolor(12);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  // Five pixels of margin on each side of the text centred at x 320: w = 200 gives 215 to 425.
  rectangle(315 - w / 2, 322, 325 + w / 2, 367);
  ajuda = 0;
  descrip[0] = 0;
  mostrar_ratoli();
}

void prem_acabar() {
  aturar_ratoli();
  setcolor(1);
  setfillstyle(SOLID_FILL, 9);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  for (int i = 0; i < 150; ++i) {  // the panel grows up and sideways from (320, 469)
    bar(320 - i, 469 - (13 * i) / 24, 320 + i, 469);
    rectangle(320 - i, 469 - (13 * i) / 24, 320 + i, 469);
  }
  setcolor(0);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  penta_print(320, 420, t[kPremUna][llengua], 11);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  getch();
  mostrar_ratoli();
}

void final_partida() {
  mostrar_ajuda();
  mostrar_text();
  prem_acabar();
  marxa_okey();
  while (kbhit()) getch();
}
