// The answer board: the answer laid out as dashes on up to four lines, and its letters revealed.
#include <cstring>

#include "game/torvik.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

// Draws the answer as dashes and puts letters over them. posar_ratlles must run first: it splits
// the text, fills text1 to text4 and sets linies, and posar_ll later searches those lines for a
// key's letter, or paraula when there is just one. Dashes and letters share their x positions
// through inici_x and cella, which measure in the current text style, so the size 3 font has to be
// set before they are called.
constexpr int kBaseLletra = 230;  // bottom of the characters, whatever the dashes' base

int linies = 1;  // lines of the last layout

char* linia(int i) {
  static char* const l[4] = {text1, text2, text3, text4};
  return l[i];
}

bool es_vocal(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// Cell and dash of the stroked font at size 3, in the current text style.
int cella() { return textwidth("W "); }
int barreta() { return textwidth("W"); }
// Starts half the text's width left of 325: 10 characters in cells of 20 pixels would begin at x
// 225.
int inici_x(const char* t) { return 325 - static_cast<int>(std::strlen(t)) * cella() / 2; }

}  // namespace

int linies_tauler() { return linies; }

void posar_ratlles(int origen_y, char* nom) {
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 15);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  const Tauler t = disposar(nom);
  linies = static_cast<int>(t.linies.size());
  // All four buffers are rewritten, the unused ones as empty, so no line of an earlier layout
  // remains.
  for (int i = 0; i < kLiniesTauler; ++i) {
    const std::string& l = i < linies ? t.linies[i] : std::string();
    std::strncpy(linia(i), l.c_str(), sizeof text1 - 1);
    linia(i)[sizeof text1 - 1] = 0;
  }
  if (t.fi != std::string_view::npos) nom[t.fi] = 0;  // the answer loses its tail
  for (int i = 0; i < linies; ++i)
    if (linia(i)[0]) posar_barretes(origen_y, linia(i), desplacament_linia(linies, i));
  // vocal counts every occurrence, the v_ flags only whether a vowel is present: CASA gives vocal
  // 2 and v_a 1.
  vocal = consonant = 0;
  v_a = v_e = v_i = v_o = v_u = 0;
  for (const char* p = paraula; *p; ++p) {
    switch (*p) {
      case 'A':
        v_a = 1;
        break;
      case 'E':
        v_e = 1;
        break;
      case 'I':
        v_i = 1;
        break;
      case 'O':
        v_o = 1;
        break;
      case 'U':
        v_u = 1;
        break;
      default:
        continue;
    }
    ++vocal;
  }
  mostrar_ratoli();
}

void posar_barretes(int origen_y, const char* t, int num) {
  const int x0 = inici_x(t), c = cella(), b = barreta();
  for (int i = 0; t[i]; ++i)
    if (es_lletra(t[i])) bar(x0 + i * c, origen_y + num, x0 + i * c + b, origen_y + num + 2);
}

void posar_simbols(const char* t, int a) {
  for (int i = 0; t[i]; ++i)
    if (!es_lletra(t[i])) posar_lletra(a + kBaseLletra, i, t, 12);
}

void posar_lletra(int origen_y, int text_posicio, const char* text, int color) {
  aturar_ratoli();
  settextjustify(CENTER_TEXT, BOTTOM_TEXT);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  const int x = inici_x(text) + text_posicio * cella() + barreta() / 2;
  // x is already fixed in size 3, the size of the dashes; measuring after this switch would move
  // the letter off its dash.
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
  setcolor(0);
  const char una[2] = {text[text_posicio], 0};
  penta_print(x, origen_y, una, color);
  mostrar_ratoli();
}

void posar_ll(int aa, int bb) {
  if (linies == 1) {
    mirar_si_hi_es(aa, bb, paraula, 0);
    return;
  }
  for (int i = 0; i < linies; ++i) mirar_si_hi_es(aa, bb, linia(i), desplacament_linia(linies, i));
}

void mirar_si_hi_es(int aa, int bb, const char* t, int delta) {
  const char l = lletra[14 * aa + bb][0];
  for (int c = 0; t[c]; ++c) {
    if (t[c] != l) continue;
    // Once paraula_bis is full it takes no more letters, while total and the drawing go on.
    if (tecles_preses < static_cast<int>(sizeof paraula_bis)) paraula_bis[tecles_preses++] = l;
    ++total;
    posar_lletra(delta + kBaseLletra, c, t, 12);
    if (!es_vocal(l)) --consonant;
  }
}

void mostrar_text() {
  // Every key is tried, pressed or not, so letters already revealed pass through mirar_si_hi_es
  // again.
  for (int aa = 0; aa < 2; ++aa)
    for (int bb = 0; bb < 14; ++bb) posar_ll(aa, bb);
}
