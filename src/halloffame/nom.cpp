// The name entry of a new hall-of-fame row: a keyboard field with a blinking cursor.
#include <cstring>

#include "halloffame/llibre.h"
#include "halloffame/veu_taula.h"
#include "platform/dos/cp850.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

bool noms_amb_accents = false;
char nom_entrat[25] = "";

namespace {

constexpr int kMaxim = 24;       // characters of a name
constexpr int kAmplada = 300;    // pixels the shown text must stay under to take one more
constexpr int kEncendre = 4000;  // polls of the keyboard: cursor on from 0, off from 2000
constexpr int kApagar = 2000;
constexpr int kX = 120;

// The table's lettering: colour 12 over a colour 9 outline.
void dibuixar(int x, int y, const char* s) {
  setcolor(9);
  penta_print(x, y, s, 12);
}

// Written again in the paper's colour, letters and outline alike.
void esborrar(int x, int y, const char* s) {
  setcolor(15);
  penta_print(x, y, s, 15);
}

// The accented letters of Catalan (and Castilian's), small and capital, and the middle dot.
const char* const kAccentuades = "àáèéíïòóúüçÀÁÈÉÍÏÒÓÚÜÇ·"_cp;

bool acceptat(int codi) {
  if ((codi >= 32 && codi <= 122) || codi == 164 || codi == 165) return true;
  return noms_amb_accents && codi > 127 && std::strchr(kAccentuades, codi) != nullptr;
}

struct Camp {
  char nomm[kMaxim + 1] = "_";
  int comptador = 0;
  int y = 0;
  bool cursor() const { return comptador < kMaxim && nomm[comptador] == '_'; }
  int x_cursor() const { return kX + textwidth(nomm) - textwidth("_"); }
};

void afegir(Camp& c, char lletra) {
  dir_caracter(lletra);
  const int x = c.x_cursor();
  esborrar(x - 2, c.y, "_");
  esborrar(x + textwidth("_"), c.y, "_");
  c.nomm[c.comptador] = 0;
  const char s[2] = {lletra, 0};
  dibuixar(x, c.y, s);
  c.nomm[c.comptador++] = lletra;
  c.nomm[c.comptador] = 0;
  if (c.comptador < kMaxim) {
    dibuixar(kX + textwidth(c.nomm), c.y, "_");
    c.nomm[c.comptador] = '_';
    c.nomm[c.comptador + 1] = 0;
  }
}

void treure(Camp& c) {
  dir_esborrat(c.nomm[c.comptador - 1]);
  if (c.cursor()) {
    c.nomm[c.comptador] = 0;
    const int x = kX + textwidth(c.nomm);
    esborrar(x + 3, c.y, "_");
    esborrar(x, c.y, "_");
  }
  const char d[2] = {c.nomm[c.comptador - 1], 0};
  c.nomm[c.comptador - 1] = 0;
  const int x = kX + textwidth(c.nomm);
  esborrar(x, c.y, d);
  dibuixar(x, c.y, "_");
  c.nomm[c.comptador - 1] = '_';
  c.nomm[c.comptador] = 0;
  --c.comptador;
}

void parpellejar(const Camp& c, int& parpadeig) {
  ++parpadeig;
  if (parpadeig == kApagar) {
    const int x = c.x_cursor();
    esborrar(x - 1, c.y, "_");
    esborrar(x, c.y, "_");
    esborrar(x + 1, c.y, "_");
  } else if (parpadeig == kEncendre) {
    parpadeig = 0;
    dibuixar(c.x_cursor(), c.y, "_");
  }
}

}  // namespace

void entrar_nou_nom(int posicio) {
  if (posicio < 0 || posicio > 9) return;
  Camp c;
  c.y = 90 + 25 * posicio;
  int parpadeig = 0;
  aturar_ratoli();
  while (kbhit()) getch();
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  dibuixar(kX, c.y, c.nomm);
  dir_entrada_nom(posicio);
  for (;;) {
    if (c.cursor()) parpellejar(c, parpadeig);
    if (!kbhit()) continue;
    const int entrada = getch();
    if (entrada == kRetorn) break;
    if (entrada == kEstesa) {
      if (kbhit()) getch();  // a cursor or function key: its second code is no character
    } else if (entrada == kRetroces) {
      if (c.comptador > 0) treure(c);
    } else if (acceptat(entrada) && c.comptador < kMaxim && textwidth(c.nomm) < kAmplada) {
      afegir(c, static_cast<char>(entrada));
    }
  }
  if (c.cursor()) {
    const int x = c.x_cursor();
    esborrar(x + 2, c.y, "_");
    esborrar(x, c.y, "_");
    c.nomm[c.comptador] = ' ';
  }
  const int llarg = static_cast<int>(std::strlen(c.nomm));
  std::memset(c.nomm + llarg, ' ', kMaxim - llarg);
  c.nomm[kMaxim] = 0;
  std::memcpy(arxiu[posicio].nom, c.nomm, sizeof arxiu[posicio].nom);
  dir_nom_entrat(c.nomm);
  std::memcpy(nom_entrat, c.nomm, sizeof nom_entrat);
  mostrar_ratoli();
}
