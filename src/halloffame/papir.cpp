// The hall-of-fame picture: the dotted background, the paper scroll with its tacks and heading,
// and the play-again question.
#include "halloffame/llibre.h"
#include "halloffame/veu_taula.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

// The screen points of the polygon being drawn, x and y in turn.
int provis[200];

// One half of the scroll as (u, v) pairs; each shape is drawn again mirrored about y = 216.
struct Punt {
  // u counts from the scroll's left edge in steps of two pixels, v from the middle line in steps
  // of 1.2. A byte is enough: the tables below reach 236 in u and 170 in v.
  unsigned char u, v;
};

constexpr Punt papira[22] = {{0, 0},    {0, 30},    {1, 50},    {3, 70},    {5, 90},   {8, 110},
                             {11, 130}, {15, 147},  {18, 157},  {21, 164},  {25, 168}, {29, 170},
                             {32, 170}, {215, 144}, {211, 130}, {208, 110}, {205, 90}, {203, 70},
                             {201, 50}, {200, 30},  {200, 0},   {0, 0}};
constexpr Punt papirb[30] = {{32, 170},  {52, 169},  {72, 168},  {92, 167},  {112, 166}, {132, 165},
                             {152, 166}, {172, 167}, {192, 168}, {212, 169}, {232, 170}, {234, 168},
                             {235, 165}, {236, 160}, {235, 153}, {234, 149}, {232, 146}, {229, 144},
                             {226, 144}, {206, 143}, {186, 142}, {166, 141}, {146, 140}, {126, 139},
                             {106, 140}, {86, 141},  {66, 142},  {46, 143},  {26, 144},  {32, 170}};
constexpr Punt clau[13] = {{20, 123}, {21, 127}, {21, 131}, {20, 135}, {22, 133}, {25, 133}, {27, 135},
                           {26, 131}, {26, 127}, {27, 123}, {25, 125}, {22, 125}, {20, 123}};
// The outline strokes, left open where the fills are closed: papir1 is the left edge with its
// curl, papir3 is papirb without the closing point, papir4 the right edge of papira. A point moved
// in a fill table has to move here too, or the line leaves the paper's edge.
constexpr Punt papir1[31] = {{0, 0},    {0, 30},   {1, 50},   {3, 70},   {5, 90},   {8, 110},  {11, 130},
                             {15, 147}, {18, 157}, {21, 164}, {25, 168}, {29, 170}, {32, 170}, {34, 168},
                             {35, 165}, {36, 160}, {35, 153}, {34, 149}, {32, 146}, {29, 144}, {26, 144},
                             {24, 147}, {23, 152}, {24, 157}, {26, 161}, {27, 162}, {29, 162}, {30, 161},
                             {30, 157}, {29, 156}, {35, 155}};
constexpr Punt papir2[2] = {{29, 162}, {35, 161}};
constexpr Punt papir3[29] = {{32, 170},  {52, 169},  {72, 168},  {92, 167},  {112, 166}, {132, 165},
                             {152, 166}, {172, 167}, {192, 168}, {212, 169}, {232, 170}, {234, 168},
                             {235, 165}, {236, 160}, {235, 153}, {234, 149}, {232, 146}, {229, 144},
                             {226, 144}, {206, 143}, {186, 142}, {166, 141}, {146, 140}, {126, 139},
                             {106, 140}, {86, 141},  {66, 142},  {46, 143},  {26, 144}};
constexpr Punt papir4[8] = {{200, 0},  {200, 30},  {201, 50},  {203, 70},
                            {205, 90}, {208, 110}, {211, 130}, {215, 144}};

enum Meitat { kDalt, kBaix };

const char* const kEncapcalament[2] = {"Els 10 millors", "Los 10 mejores"};
const char* const kPregunta[2] = {"Vols tornar a jugar?", "¿Quieres volver a jugar?"_cp};

int pantalla_x(const Punt& p, int base) { return 2 * p.u + base; }
// Scales v by 6/5 away from 216. At v = 170 the upper half gives 60 / 5 = 12 and the lower 2100 /
// 5 = 420. Division cuts towards zero, so the halves can differ by a pixel: v = 131 gives 58 and
// 373.
int pantalla_y(const Punt& p, Meitat m) { return m == kDalt ? (1080 - 6 * p.v) / 5 : (1080 + 6 * p.v) / 5; }

// Screen points of the first n pairs into provis.
void omplir_provis(const Punt* t, int n, int base, Meitat m) {
  // The bound of 100 pairs is the size of provis; the longest table filled, papirb, has 30.
  for (int i = 0; i < n && i < 100; ++i) {
    provis[2 * i] = pantalla_x(t[i], base);
    provis[2 * i + 1] = pantalla_y(t[i], m);
  }
}

void poligon_ple(const Punt* t, int n, int base, Meitat m) {
  omplir_provis(t, n, base, m);
  fillpoly(n, provis);
}

// Joins n points with n - 1 segments in the current colour and width, the ends left apart, so the
// two points of papir2 make a single stroke.
void linia_oberta(const Punt* t, int n, Meitat m) {
  for (int i = 0; i + 1 < n; ++i)
    line(pantalla_x(t[i], 90), pantalla_y(t[i], m), pantalla_x(t[i + 1], 90), pantalla_y(t[i + 1], m));
}

void tatxa(int base, Meitat m) {
  omplir_provis(clau, 12, base, m);
  fillpoly(12, provis);
  drawpoly(12, provis);
}

// The background rectangle.
int origen_x, origen_y, lateral_x, lateral_y;

// Dots every s pixels along row y and along column x.
void punts_fila(int y, int s, int color) {
  for (int x = origen_x; x < origen_x + lateral_x; x += s) putpixel(x, y, color);
}
void punts_columna(int x, int s, int color) {
  for (int y = origen_y; y < origen_y + lateral_y; y += s) putpixel(x, y, color);
}

}  // namespace

void pant() {
  origen_x = 0;
  origen_y = 0;
  lateral_x = max_h;
  lateral_y = max_v;
  aturar_ratoli();
  setfillstyle(SOLID_FILL, 8);
  bar(origen_x, origen_y, origen_x + lateral_x - 1, origen_y + lateral_y - 1);
  const int v = lateral_y, h = lateral_x;
  // The spacing grows from the edge to the middle: with v = 480, row 0 gives 15 - 6734 / 480 = 1,
  // a solid row, and row 239 gives 15 - 3388 / 480 = 8. The formula relies on v being above 14,
  // since a step of 0 would never end the row. Rows go without origen_y, which is 0 here.
  for (int r = 0; r < v / 2; ++r) punts_fila(r, 15 - (14 * v - 14 * (r - 1)) / v, 1);
  // From the other edge inwards: with v = 480, row 478 has step 2 and row 241 step 8. Neither loop
  // draws row v / 2 or v - 1; the rectangle below covers the latter.
  for (int r = v - 2; r > v / 2; --r) punts_fila(r, 15 - 14 * (r + 1) / v, 5);
  for (int k = 1; k < h / 2; ++k) punts_columna(k, 15 - (14 * h - 14 * (k - 1)) / h, 1);
  for (int k = h - 2; k > h / 2; --k) punts_columna(k, 15 - 14 * (k + 1) / h, 5);
  setcolor(12);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(origen_x, origen_y, origen_x + lateral_x - 1, origen_y + lateral_y - 1);
  mostrar_ratoli();
}

void obrir_papir() {
  aturar_ratoli();
  pant();
  // Fills come before strokes, as a later fill would cover the lines. fillpoly also draws its
  // border in the current colour, so both are set to 15.
  setfillstyle(SOLID_FILL, 15);
  setcolor(15);
  poligon_ple(papira, 22, 90, kDalt);
  poligon_ple(papira, 22, 90, kBaix);
  poligon_ple(papirb, 30, 90, kDalt);
  poligon_ple(papirb, 30, 90, kBaix);

  setfillstyle(SOLID_FILL, 7);
  setcolor(0);
  tatxa(90, kDalt);
  tatxa(90, kBaix);
  tatxa(440, kDalt);
  tatxa(440, kBaix);

  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(6);
  for (Meitat m : {kBaix, kDalt}) linia_oberta(papir1, 31, m);
  for (Meitat m : {kBaix, kDalt}) linia_oberta(papir2, 2, m);
  for (Meitat m : {kBaix, kDalt}) linia_oberta(papir3, 29, m);
  for (Meitat m : {kDalt, kBaix}) linia_oberta(papir4, 8, m);

  setcolor(14);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  penta_print(190, 45, kEncapcalament[llengua], 12);
  mostrar_ratoli();
}

namespace {

// The keyboard's answer to the question: 1, 0, or -1 for no answer (any other key is used up,
// a cursor or function key with its second code).
int resposta_de_teclat() {
  if (!kbhit()) return -1;
  const int c = getch();
  // An extended key arrives as two codes, and the second must go too: Delete's is 83, the code of
  // 'S', which the next call would take for a yes.
  if (c == kEstesa) {
    if (kbhit()) getch();  // spoken play answers F2 (the table) when it is pressed
    return -1;
  }
  if (c == 'S' || c == 's' || c == kRetorn) return 1;
  if (c == 'N' || c == 'n' || c == kEscape) return 0;
  return -1;
}

}  // namespace

int seguir_jugant(bool per_teclat) {
  aturar_ratoli();
  setcolor(4);
  // obrir_papir leaves the thick style set, so the thin one is put back.
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(SOLID_FILL, 0);
  bar(10, 440, 460, 463);
  rectangle(10, 440, 460, 463);
  boto_win(494, 433, 56, 36);
  boto_win(559, 433, 72, 36);

  setcolor(2);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  outtextxy(25, 445, kPregunta[llengua]);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(522, 445, "SI");
  outtextxy(595, 445, "NO");
  mostrar_ratoli();
  dir_pregunta();

  int resposta;
  do {
    // The rectangle is that of the SI button above, so the two change together. The keyboard is
    // read only when clic gave no answer and per_teclat is set.
    resposta = clic(494, 433, 56, 36);
    if (resposta < 0 && per_teclat) resposta = resposta_de_teclat();
  } while (resposta < 0);
  return resposta == 1 ? 1 : 0;
}
