// The guessing: the letter keyboard, the vowel rule, the penalty disc and the vowel notice.
#include <cstring>

#include "game/informe.h"
#include "game/torvik.h"
#include "game/veu.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "sound/music.h"
#include "toolkit/varis.h"

namespace {

// The flag of a vowel key, or nullptr for a consonant.
int* marca_vocal(char l) {
  switch (l) {
    case 'A':
      return &v_a;
    case 'E':
      return &v_e;
    case 'I':
      return &v_i;
    case 'O':
      return &v_o;
    case 'U':
      return &v_u;
    default:
      return nullptr;
  }
}

bool ja_al_tauler(char l) {
  for (int i = 0; i < tecles_preses; ++i)
    if (paraula_bis[i] == l) return true;
  return false;
}

// A key already tried, with show-tried: pressed, its letter white on dark grey.
void provada(int aa, int bb) {
  const int x = tecla_x(bb), y = tecla_y(aa);
  pres_win(x, y, wide, wide);
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 8);
  bar(x + 3, y + 3, x + wide - 3, y + wide - 3);
  mostrar_ratoli();
  te(aa, bb, 15);
}

// One click on key (aa, bb): the vowel rule, then points or a penalty.
void tractar_tecla(int aa, int bb, int& no) {
  const int x = tecla_x(bb), y = tecla_y(aa);
  pres_win(x, y, wide, wide);
  te(aa, bb);
  const char l = lletra[14 * aa + bb][0];
  if (int* marca = marca_vocal(l)) {
    for (const char* p = paraula; *p && no == 1; ++p) {
      if (*p != l) continue;
      if (v_t >= 2 && consonant != 0) {
        vocals();
        no = 0;
        no_seguir = 0;
      } else if (*marca == 1) {
        *marca = 0;
        ++v_t;
        no = 0;
      }
    }
  }
  if (no_seguir == 1) {
    anotar_lletra(l);
    bool trobada = std::strchr(paraula, l) != nullptr;
    int penalitzacio = 1;
    if (ja_al_tauler(l)) {
      trobada = false;
      penalitzacio = 2;
    }
    dir_lletra(l, trobada, penalitzacio);
    if (trobada) {
      escala();
      for (int i = 0; i < kPassosLletra; ++i) {
        incrementar_comptador_be();
        delay(100);
        toc();
      }
      delay(400);
      posar_ll(aa, bb);
    } else {
      angle1 += 36 * penalitzacio;
      uauuu();
      dibuixar_error();
    }
  }
  if (comoditats.provades && no_seguir == 1) {  // a letter the notice turned away is not tried
    provada(aa, bb);
    return;
  }
  boto_win(x, y, wide, wide);
  te(aa, bb);
}

// A typed character as the letter of a key: capitals, and ç and ñ as Ç and Ñ.
char majuscula(int c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c == 0x87) return '\x80';
  if (c == 0xA4) return '\xA5';
  return static_cast<char>(c);
}

// With keyboard play, a waiting key: a letter in either case is the click of its key, Escape
// opens the dialog; any other key, a cursor or function key whole, is used up.
// The help button's work in a game: the clue, if there is one and it was not shown yet, and time
// runs twice as fast from then on.
void demanar_pista() {
  if (ajuda != 0 && ajut == 1 && descrip[0]) {
    mostrar_ajuda();
    ajut = 2;
  }
}

void tecla_de_joc(int& no) {
  if (!kbhit()) return;
  const int c = getch();
  if (c == kEscape) {
    obrir_escape(kReferencia, dos_program_name(), true);
  } else if (c == kEstesa) {
    // F1 is the help button: the clue, once, as its click gives it. (Spoken play has answered
    // the function keys when they were pressed.)
    const int codi = kbhit() ? getch() : 0;
    if (codi == kF1) demanar_pista();
  } else if (const int i = index_lletra(majuscula(c)); i >= 0) {
    tractar_tecla(i / 14, i % 14, no);
  }
}

}  // namespace

void te(int aa, int bb, int color) {
  aturar_ratoli();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(color);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
  outtextxy(lletra_x(bb), lletra_y(aa), lletra[14 * aa + bb]);
  mostrar_ratoli();
}

void dibuixar_error() {
  aturar_ratoli();
  setcolor(12);
  setfillstyle(SOLID_FILL, 12);
  if (angle1 <= 90) sector(kDiscX, kDiscY, 90 - angle1, 90, kDiscRx - 1, kDiscRy - 1);
  if (angle1 >= 90) {
    sector(kDiscX, kDiscY, 450 - angle1, 360, kDiscRx - 1, kDiscRy - 1);
    sector(kDiscX, kDiscY, 0, 90, kDiscRx - 1, kDiscRy - 1);
  }
  setcolor(14);
  ellipse(kDiscX, kDiscY, 0, 360, kDiscRx, kDiscRy);
  mostrar_ratoli();
}

void vocals() {
  void* fons = farmalloc(imagesize(0, 0, 304, 104));
  if (!fons) problema("", 2);
  aturar_ratoli();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  getimage(168, 183, 472, 287, fons);
  setfillstyle(SOLID_FILL, 1);
  setcolor(9);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  for (int i = 0; i < 150; ++i) {  // the box grows out of (320, 235)
    bar(320 - i, 235 - i / 3, 320 + i, 235 + i / 3);
    rectangle(320 - i, 235 - i / 3, 320 + i, 235 + i / 3);
  }
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  boto_win(max_h / 2 - max_h / 12, 245, max_h / 6, 30);
  setcolor(12);
  outtextxy(320, 200, t[kVocals1][llengua]);
  outtextxy(320, 225, t[kVocals2][llengua]);
  setcolor(11);
  outtextxy(320, 260, "Seguir");
  outtextxy(320, 266, "-     ");
  mostrar_ratoli();
  dir_vocals();
  for (;;) {
    if (clic(max_h / 2 - max_h / 12, 245, max_h / 6, 30) == 1) break;
    if (kbhit()) {
      getch();
      break;
    }
  }
  aturar_ratoli();
  putimage(168, 183, fons, COPY_PUT);
  farfree(fons);
  mostrar_ratoli();
  esborra_ratoli_clic();
  esborra_ratoli_clic();
  dir_vocals_vistes();
}

void jugar() {
  char lletres_dif[30] = "";  // the distinct letters of the answer
  int nombre_lletres = 0, diferents = 0;
  for (const char* p = paraula; *p; ++p) {
    if (!es_lletra(*p)) continue;
    ++nombre_lletres;
    if (!std::strchr(lletres_dif, *p)) {
      lletres_dif[diferents++] = *p;
      lletres_dif[diferents] = 0;
    }
  }
  consonant = nombre_lletres - vocal;
  // An answer with no keyboard letter has nothing to score.
  valor_de_lletres = valor_de_lletra(diferents);
  dir_inici_partida();
  do {
    int no = 1;
    no_seguir = 1;
    llegir_ratoli();
    if (regs.x.bx & 1) {
      for (int aa = 0; aa < 2; ++aa)
        for (int bb = 0; bb < 14; ++bb)
          if (clicc(tecla_x(bb), tecla_y(aa), wide, wide)) tractar_tecla(aa, bb, no);
      if (clicc(kAjudaX, kAjudaY, kAjudaAmple, kAjudaAlt)) demanar_pista();
    }
    actualitzar_temps();
    dir_temps();
    if (comoditats.teclat)
      tecla_de_joc(no);
    else
      escape(kReferencia, dos_program_name());
  } while (total < nombre_lletres && angle + angle1 < 360);
  dir_final_partida();
}
