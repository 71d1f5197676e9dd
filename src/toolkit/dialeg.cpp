// The Escape dialog (leave or continue) and the closing screen with its credits, in the
// 640 x 350 mode, which ends the program.
#include <cstdio>
#include <string>

#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/credits.h"
#include "toolkit/varis.h"
#include "veu/servei.h"

namespace {

taula_punters memo1 = {};

// The closing screen's texts by language: how to start in the other language (the command
// word and the other language's argument go after it; in the browser the page's choice of
// language instead), the contact heading and the key prompt.
struct Comiat {
  const char* altra_llengua;
  const char* argument;
  const char* a_la_pagina;
  const char* capcalera;
  const char* prem;
};
const Comiat kComiat[2] = {
    {"El programa funciona en llengua castellana amb la instrucció:  "_cp, " CAS",
     "El programa funciona en llengua castellana si la trieu a la pàgina."_cp,
     "Per qualsevol consulta adreceu-vos a:"_cp, "Premeu qualsevol tecla ..."_cp},
    {"El programa funciona en lengua catalana con la instrucción:  "_cp, " CAT",
     "El programa funciona en lengua catalana si la elige en la página."_cp,
     "Para cualquier consulta diríjase a:"_cp, "Pulse cualquier tecla ..."_cp},
};

const char* const kPregunta[2] = {"Què vols fer?"_cp, "¿Qué quieres hacer?"_cp};
// Spoken play: the dialog and its keys, and the answer to Continuar.
const char* const kQueFer[2] = {"Què vols fer? A: abandonar el joc. C: continuar."_cp,
                                "¿Qué quieres hacer? A: abandonar el juego. C: continuar."_cp};
const char* const kContinuem[2] = {"Continuem el joc.", "Seguimos con el juego."};

void buidar_tecles() {
  while (kbhit()) getch();
}

// The box grows from the centre in 160 steps, each a filled bar and a thick border.
void caixa_creixent() {
  setfillstyle(SOLID_FILL, 1);
  setcolor(9);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  for (int i = 0; i < 160; ++i) {
    const int e = (7 * i) / 32;
    bar(max_h / 2 - i, max_v / 2 - e, max_h / 2 + i, max_v / 2 + e);
    rectangle(max_h / 2 - i, max_v / 2 - e, max_h / 2 + i, max_v / 2 + e);
  }
}

int tecla_opcio(int c) {
  if (c == 'A' || c == 'a') return 1;
  if (c == 'C' || c == 'c') return 2;
  return c;
}

// The keyboard comfort's focus: a frame inside the button that Enter chooses, drawn in the box's
// blue, taken away in the button's grey.
void marc_focus(int left, int top, int ample, int alt, int color) {
  aturar_ratoli();
  setcolor(color);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(left + 5, top + 5, left + ample - 6, top + alt - 6);
  mostrar_ratoli();
}

// A key of the dialog with the keyboard comfort: Tab, Shift+Tab and the arrows move the focus
// between the two buttons (0 when they did), Enter chooses the focused one; any other key as
// without the comfort (a cursor or function key: its second code).
int tecla_amb_focus(int c, int& focus) {
  if (c == kRetorn) return focus;
  if (c == kEstesa) {
    c = kbhit() ? getch() : 0;
    if (c != 15 && c != 72 && c != 75 && c != 77 && c != 80) return c;
  } else if (c != 9) {
    return tecla_opcio(c);
  }
  focus = 3 - focus;
  return 0;
}

// The contact block and the key wait of the closing screen; keys typed before it do not count.
void contacte_i_tecla(const char* text) {
  setcolor(11);
  outtextxy(10, 250, kComiat[llengua].capcalera);
  veu_afegir(kComiat[llengua].capcalera);
  for (int i = 0; i < 3; ++i) {
    outtextxy(10, 270 + 20 * i, kContacte[llengua][i]);
    veu_afegir(kContacte[llengua][i]);
  }
  setcolor(14);
  outtextxy(10, 335, kComiat[llengua].prem);
  veu_afegir(kComiat[llengua].prem);
  veu_dir(llengua);
  setcolor(12);
  settextjustify(RIGHT_TEXT, TOP_TEXT);
  if (text != nullptr) outtextxy(635, 335, text);
  buidar_tecles();
  getch();
  buidar_tecles();
}

void credits(const char* arxi) {
  for (int i = 0; i < 8; ++i) {
    outtextxy(10, 30 + 20 * i, kCredits[llengua][i]);
    veu_afegir(kCredits[llengua][i]);
  }
  if (arxi == nullptr || arxi[0] == 0) {
    outtextxy(10, 200, kComiat[llengua].a_la_pagina);
    veu_afegir(kComiat[llengua].a_la_pagina);
    return;
  }
  // The line names the command that starts the other language; a name too long for the 78
  // columns that fit from x = 10 gives way to the installed command's.
  constexpr std::size_t kColumnes = (640 - 10) / 8;
  std::string linia = std::string(kComiat[llengua].altra_llengua) + arxi + kComiat[llengua].argument;
  if (linia.size() > kColumnes)
    linia = std::string(kComiat[llengua].altra_llengua) + "quilm" + kComiat[llengua].argument;
  outtextxy(10, 200, linia.c_str());
  veu_afegir(linia.c_str());
}

}  // namespace

int escape(const char* text, const char* marca) {
  if (!kbhit()) return 0;
  if (getch() != kEscape) return 1;
  obrir_escape(text, marca);
  return 0;
}

void obrir_escape(const char* text, const char* marca, bool per_teclat) {
  if (que_fer(per_teclat) == 0) agraiment(text, marca);
}

int que_fer(bool per_teclat) {
  const int esq = max_h / 4 - max_h / 64, dalt = max_v / 2 - 45;
  const int ample = (28 * max_h) / 192, alt = 30;
  const int boto1 = max_h / 4 + max_h / 64, boto2 = boto1 + 2 * ample + (2 * max_h) / 64;
  const int boto_y = max_v / 2;
  int opcio = 0;

  aturar_ratoli();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  desar_p(esq, dalt, max_h / 2 + max_h / 32, 90, 0, memo1);
  caixa_creixent();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  boto_win(boto1, boto_y, ample, alt);
  boto_win(boto2, boto_y, ample, alt);
  setcolor(11);
  outtextxy(max_h / 2, max_v / 2 - 15, kPregunta[llengua]);
  outtextxy(boto1 + ample / 2, boto_y + 15, "Abandonar");
  outtextxy(boto1 + ample / 2, boto_y + 21, "-        ");
  outtextxy(boto2 + ample / 2, boto_y + 15, "Continuar");
  outtextxy(boto2 + ample / 2, boto_y + 21, "-        ");
  mostrar_ratoli();
  dir(kQueFer[llengua], llengua);

  int focus = 2;  // the keyboard comfort's: Continuar, which Enter chose before
  if (per_teclat) marc_focus(boto2, boto_y, ample, alt, 1);
  while (opcio == 0) {
    llegir_ratoli();
    if (regs.x.bx & 1) {
      if (clicc(boto1, boto_y, ample, alt)) opcio = 1;
      if (clicc(boto2, boto_y, ample, alt)) opcio = 2;
    }
    if (!kbhit()) continue;
    if (!per_teclat) {
      opcio = tecla_opcio(getch());
      continue;
    }
    const int abans = focus;
    opcio = tecla_amb_focus(getch(), focus);
    if (focus == abans) continue;
    marc_focus(abans == 1 ? boto1 : boto2, boto_y, ample, alt, 7);
    marc_focus(focus == 1 ? boto1 : boto2, boto_y, ample, alt, 1);
    dir(focus == 1 ? "Abandonar" : "Continuar", llengua, Dit::kResposta);
  }

  aturar_ratoli();
  recuperar_p(esq, dalt, 90, 0, memo1);
  alliberar_p(0, memo1);
  mostrar_ratoli();
  esborra_ratoli_clic();
  esborra_ratoli_clic();
  if (opcio != 1) dir(kContinuem[llengua], llengua, Dit::kResposta);
  return opcio - 1;
}

void agraiment(const char* text, const char* arxi) {
  veu_respondre(nullptr);  // no key of the screen before asks anything here
  aturar_ratoli();
  buidar_tecles();
  closegraph();
  if (registerbgidriver(EGAVGA_driver) < 0) problema("", 4);
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  max_v = 350;
  i_pantalla();
  setcolor(15);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  credits(arxi);
  contacte_i_tecla(text);
  closegraph();
  dos_exit(1);
}
