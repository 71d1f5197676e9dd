// The title screen: the game screen in its opening state with the theme chooser, and its loop.
#include <cstring>

#include "game/torvik.h"
#include "game/veu.h"
#include "palette/fos2.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

// The selector's corner.
constexpr int kSelectorX = 230;
constexpr int kSelectorY = 182;

// The description of the theme, yellow with a red outline, centred in its band.
void escriure_titol() {
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(4);
  penta_print(320, 150, titol, 14);
}

void teclat() {
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 14; ++c) boto_win(tecla_x(c), tecla_y(r), wide, wide);
  setcolor(0);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
  for (int c = 0; c < 14; ++c) {
    outtextxy(lletra_x(c), lletra_y(0), lletra[c]);
    outtextxy(lletra_x(c), lletra_y(1), lletra[14 + c]);
  }
}

// The word of the game on the answer board, each letter in its own colour from 8 on.
void paraula_titol() {
  char w[90];
  std::strncpy(w, t[kNomJoc][llengua], sizeof w - 1);
  w[sizeof w - 1] = '\0';
  posar_ratlles(60, w);
  const int n = static_cast<int>(std::strlen(w));
  for (int i = 0; i < n; ++i) posar_lletra(56, i, w, 8 + i);
}

void rotul_tema() {
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  setcolor(0);
  outtextxy(321, 234, "Tema");
  setcolor(15);
  outtextxy(320, 233, "Tema");
}

}  // namespace

void boto_ajuda() {
  aturar_ratoli();
  boto_win(kAjudaX, kAjudaY, kAjudaAmple, kAjudaAlt);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(kAjudaX + kAjudaAmple / 2, max_v - 3 * wide - gap - 5, t[kAjuda][llengua]);
  mostrar_ratoli();
}

void premeu() {
  setfillstyle(SOLID_FILL, 1);
  setcolor(9);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  bar(400, 318, 620, 363);
  rectangle(400, 318, 620, 363);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(11);
  outtextxy(511, 332, t[kPremeu1][llengua]);
  outtextxy(511, 348, t[kPremeu2][llengua]);
}

void presentacio() {
  aturar_ratoli();
  ii_pantalla();
  desar(kZonaAjuda);
  inicialitzar_comptadors();
  teclat();
  paraula_titol();
  boto_ajuda();
  desar(kZonaMig);
  rotul_tema();
  premeu();
  llegir_titol(activitat);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  posa_selector_text(kSelectorX, kSelectorY, activitat, miss_activ);
  desar(kZonaTitol);
  matar_espais(titol, 80);
  escriure_titol();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  fondelnegre();
  mostrar_ratoli();
  dir_titol();
}

namespace {

// The help, and then the title screen drawn again.
void obrir_ajuda() {
  ayuda();
  alliberar(kZonaTitol);
  alliberar(kZonaMig);
  alliberar(kZonaAjuda);
  presentacio();
}

// The description of the chosen theme, when it is not the one shown.
void descriure(int& descrit) {
  if (activitat == descrit) return;
  descrit = activitat;
  llegir_titol(activitat);
  matar_espais(titol, 80);
  aturar_ratoli();
  recuperar(kZonaTitol);
  escriure_titol();
  mostrar_ratoli();
  dir_tema();
}

// With keyboard play, the keys of the title screen: Left and Right step the theme as the arrow
// buttons do, F1 opens the help. False for any other key, which starts the game.
bool tecla_del_titol(int c, int& descrit) {
  if (!comoditats.teclat || c != kEstesa) return false;
  const int codi = kbhit() ? getch() : 0;
  if (codi == kF1) {
    obrir_ajuda();
  } else if (codi == kFletxaEsquerra || codi == kFletxaDreta) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    moure_selector(codi == kFletxaDreta ? 1 : -1, 0, max_activitat - 1, kSelectorX, kSelectorY, &activitat,
                   miss_activ);
    if (activitat == descrit)
      dir_tema();  // spoken play: a step past the end says where the chooser stays
    else
      descriure(descrit);
  } else if (!tecla_de_veu_titol(codi)) {
    return false;
  }
  return true;
}

}  // namespace

void triar_tema() {
  int descrit = 9999;  // no theme described yet
  do {
    while (!kbhit()) {
      llegir_ratoli();
      if (!(regs.x.bx & 1)) continue;
      if (clicc(kAjudaX, kAjudaY, kAjudaAmple, kAjudaAlt) == 1) obrir_ajuda();
      settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
      modificar_selector_text(0, max_activitat - 1, kSelectorX, kSelectorY, &activitat, miss_activ);
      descriure(descrit);
    }
  } while (tecla_del_titol(getch(), descrit));
}
