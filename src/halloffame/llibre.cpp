// The hall-of-fame table arxiu and its file LETRAS: reading, placing a score, printing, writing.
#include "halloffame/llibre.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/graphics.h"
#include "toolkit/varis.h"

arx arxiu[10];

namespace {

constexpr int kFiles = 10;
constexpr char kNomBuit[] = "                        ";  // 24 spaces
constexpr char kPuntsBuit[] = "000";

// A reader of the file as DOS text: carriage returns dropped, Ctrl-Z ends the file.
struct Lector {
  std::FILE* f;
  bool fi = false;     // end of the file (or Ctrl-Z) met
  bool error = false;  // the system could not read (a directory, an I/O error)
};

int llegir_caracter(Lector& l) {
  while (!l.fi) {
    const int c = std::fgetc(l.f);
    if (c == EOF) {
      l.fi = true;
      l.error = std::ferror(l.f) != 0;
    } else if (c == 26) {
      l.fi = true;
    } else if (c != '\r') {
      return c;
    }
  }
  return EOF;
}

// Reads at most n - 1 characters into buf, stopping after a line end. When the end of the file
// comes at once, buf is left as it was. Otherwise a zero follows what was read.
void llegir_camp(Lector& l, char* buf, int n) {
  int i = 0;
  while (i < n - 1) {
    const int c = llegir_caracter(l);
    if (c == EOF) break;
    buf[i++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (i > 0) buf[i] = 0;
}

// Leading spaces skipped, then the decimal digits that follow; no digits is 0.
int valor_punts(const char* punts) {
  int i = 0;
  while (i < 3 && punts[i] == ' ') ++i;
  int valor = 0;
  for (; i < 3 && punts[i] >= '0' && punts[i] <= '9'; ++i) valor = valor * 10 + (punts[i] - '0');
  return valor;
}

bool escriure_text(std::FILE* f, const char* s) {
  const std::size_t n = std::strlen(s);
  return std::fwrite(s, 1, n, f) == n;
}

// Writes the table to a new file beside `text` and renames it over `text`, so that the file
// on disk is always either the old table or the new one. False when any step fails; the
// scratch file is then removed and `text` left as it was.
bool escriure_taula(const char* text, const arx* taula) {
  char nou[300];
  std::snprintf(nou, sizeof nou, "%s.new", text);
  std::FILE* f = std::fopen(nou, "wb");
  if (f == nullptr) return false;
  bool be = true;
  for (int i = 0; i < kFiles && be; ++i) be = escriure_text(f, taula[i].nom) && escriure_text(f, taula[i].punts);
  be = be && dos_commit_file(f);
  be = std::fclose(f) == 0 && be;
  be = be && std::rename(nou, text) == 0;
  if (!be) std::remove(nou);
  return be;
}

// True when the file opens for reading and a first read does not fail.
bool es_pot_llegir(const char* text) {
  std::FILE* f = std::fopen(text, "rb");
  if (f == nullptr) return false;
  Lector l{f};
  llegir_caracter(l);
  std::fclose(f);
  return !l.error;
}

}  // namespace

void obrir_o_crear(const char* text) {
  if (es_pot_llegir(text)) return;
  arx buits[kFiles];
  for (arx& r : buits) {
    std::memcpy(r.nom, kNomBuit, sizeof r.nom);
    std::memcpy(r.punts, kPuntsBuit, sizeof r.punts);
  }
  if (!escriure_taula(text, buits)) problema(text, 0);
}

void actualitzar_llibre(const char* text, int pc, int pd, int pu) {
  std::FILE* f = std::fopen(text, "rb");
  if (f == nullptr) problema(text, 0);
  Lector l{f};
  for (arx& r : arxiu) {
    llegir_camp(l, r.nom, 25);
    llegir_camp(l, r.punts, 4);
    r.nom[24] = 0;
    r.punts[3] = 0;
  }
  std::fclose(f);
  if (l.error) problema(text, 0);
  comparar_punts(pc, pd, pu);
  guardar_dades(text);
}

void comparar_punts(int pc, int pd, int pu) {
  int nou = pc * 100 + pd * 10 + pu;
  if (nou < 0) nou = 0;
  if (nou > 999) nou = 999;
  int fila = 9;
  while (fila >= 0 && valor_punts(arxiu[fila].punts) < nou) --fila;
  if (fila == 9) {
    treu_hit_parade();
    return;
  }
  const int posicio = fila + 1;
  for (int i = 8; i >= posicio; --i) arxiu[i + 1] = arxiu[i];
  std::memcpy(arxiu[posicio].nom, "    ", 5);
  std::snprintf(arxiu[posicio].punts, sizeof arxiu[posicio].punts, "%3d", nou);
  treu_hit_parade();
  entrar_nou_nom(posicio);
}

void guardar_dades(const char* text) {
  if (!escriure_taula(text, arxiu)) problema(text, 0);
}

void treu_hit_parade() {
  aturar_ratoli();
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  setcolor(9);
  for (int i = 0; i < kFiles; ++i) {
    const int y = 90 + 25 * i;
    settextjustify(LEFT_TEXT, TOP_TEXT);
    penta_print(120, y, arxiu[i].nom, 12);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    penta_print(475, y, arxiu[i].punts, 12);
  }
  mostrar_ratoli();
}
