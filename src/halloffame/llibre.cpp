// The hall-of-fame table arxiu and its file LETRAS: reading, placing a score, printing, writing.
#include "halloffame/llibre.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

arx arxiu[10];

namespace {

constexpr int kFiles = 10;
constexpr char kNomBuit[] = "                        ";  // 24 spaces
constexpr char kPuntsBuit[] = "000";

// The most bytes of LETRAS ever read: ten records are 270, and carriage returns, which text mode
// drops, may pad them; beyond this the file is taken to end, so that a huge file costs no time
// under the lock that other players wait for.
constexpr long kMaxLlegit = 64 * 1024;

// A reader of the file as DOS text: carriage returns dropped, Ctrl-Z ends the file.
struct Lector {
  std::FILE* f;
  bool fi = false;      // end of the file (or Ctrl-Z) met
  bool error = false;   // the system could not read (a directory, an I/O error)
  bool tallat = false;  // the file goes on beyond what is ever read
  long llegits = 0;     // bytes read so far
};

int llegir_caracter(Lector& l) {
  while (!l.fi) {
    const int c = ++l.llegits > kMaxLlegit ? EOF : std::fgetc(l.f);
    if (c == EOF && l.llegits > kMaxLlegit) {
      l.fi = l.tallat = true;
    } else if (c == EOF) {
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

// The table as the file holds it: each name and score text up to its zero.
std::string contingut(const arx* taula) {
  std::string s;
  for (int i = 0; i < kFiles; ++i) s.append(taula[i].nom).append(taula[i].punts);
  return s;
}

// Writes the table over `text` through a scratch file and a rename, so that the file on disk is
// always either the old table or the new one. False when any step fails; `text` is then as it was.
bool escriure_taula(const char* text, const arx* taula) {
  const std::string s = contingut(taula);
  return file_replace(text, s.data(), s.size());
}

// Reads the file into taula by the rules of DOS text; rows the file does not supply keep what
// taula held. False when it cannot be opened or read (missing, not an ordinary file, an I/O
// error). With `sobra`, whether the file holds more than the ten records (line ends aside):
// then it is no table, and writing one over it would lose the rest.
bool llegir_taula(const char* text, arx* taula, bool* sobra = nullptr) {
  std::FILE* f = nullptr;
  if (file_open_table(text, &f) != FileOpen::ok) return false;
  Lector l{f};
  for (int i = 0; i < kFiles; ++i) {
    arx& r = taula[i];
    llegir_camp(l, r.nom, 25);
    llegir_camp(l, r.punts, 4);
    r.nom[24] = 0;
    r.punts[3] = 0;
  }
  if (sobra != nullptr) {
    int c = EOF;
    while ((c = llegir_caracter(l)) == '\n') {
    }
    *sobra = c != EOF || l.tallat;
  }
  std::fclose(f);
  return !l.error;
}

// The row where the score `nou` enters taula, below every row at least as high; -1 when the
// tenth row is at least as high.
int lloc(const arx* taula, int nou) {
  int fila = kFiles - 1;
  while (fila >= 0 && valor_punts(taula[fila].punts) < nou) --fila;
  return fila == kFiles - 1 ? -1 : fila + 1;
}

// Puts `r` at `posicio`, moving the rows below it down one place (the tenth is lost).
void inserir(arx* taula, int posicio, const arx& r) {
  for (int i = kFiles - 2; i >= posicio; --i) taula[i + 1] = taula[i];
  taula[posicio] = r;
}

arx llegida[kFiles];  // the table as read at the end of the game, before its score was placed
int fila_nova = -1;   // the row of the table shown where this game's score entered, or -1

// The records of finished games that could not be written into the table (the lock not had, a
// full disk, a read-only table), kept beside the player's LETRAS in the same form, best first,
// and merged into the table the next time it is written.
std::string nom_pendents(const char* text) { return std::string(text) + ".pending"; }

void buidar(arx* taula) {
  for (int i = 0; i < kFiles; ++i) {
    std::memcpy(taula[i].nom, kNomBuit, sizeof taula[i].nom);
    std::memcpy(taula[i].punts, kPuntsBuit, sizeof taula[i].punts);
  }
}

// The kept records, blank rows where there are none (a blank row never enters a table).
bool llegir_pendents(const char* text, arx* pendents) {
  buidar(pendents);
  return llegir_taula(nom_pendents(text).c_str(), pendents);
}

// Places every kept record in taula by the table's rule, the earlier games first.
void afegir_pendents(const arx* pendents, arx* taula) {
  for (int i = 0; i < kFiles; ++i) {
    const int posicio = lloc(taula, valor_punts(pendents[i].punts));
    if (valor_punts(pendents[i].punts) > 0 && posicio >= 0) inserir(taula, posicio, pendents[i]);
  }
}

// Keeps `r` with the records already kept; the line on standard error says where.
void guardar_pendent(const char* text, const arx* r) {
  arx pendents[kFiles];
  llegir_pendents(text, pendents);
  if (r != nullptr) {
    const int posicio = lloc(pendents, valor_punts(r->punts));
    if (posicio >= 0) inserir(pendents, posicio, *r);
  }
  const std::string nom = nom_pendents(text);
  if (escriure_taula(nom.c_str(), pendents))
    std::fprintf(stderr, "quilm: this game's record is kept in %s until %s can be written\n", nom.c_str(),
                 text);
}

}  // namespace

void obrir_o_crear(const char* text) {
  std::FILE* f = nullptr;
  const FileOpen o = file_open_table(text, &f);
  if (o == FileOpen::ok) {
    Lector l{f};
    llegir_caracter(l);  // a file that opens but cannot be read is no table either
    std::fclose(f);
    if (l.error) problema(text, 0);
    return;
  }
  if (o != FileOpen::missing) problema(text, 0);  // never replace what cannot be read
  arx buits[kFiles], pendents[kFiles];
  buidar(buits);
  // Under the lock, since another copy of the game may be making it, or writing a score, now.
  if (!file_lock(text)) problema(text, 0);
  const bool hi_ha_pendents = llegir_pendents(text, pendents);
  afegir_pendents(pendents, buits);
  const FileOpen ara = file_open_table(text, &f);
  if (f != nullptr) std::fclose(f);
  const bool fet = ara == FileOpen::missing && escriure_taula(text, buits);
  if (fet && hi_ha_pendents) file_remove(nom_pendents(text).c_str());
  file_unlock();
  if (!fet && ara != FileOpen::ok) problema(text, 0);
}

void actualitzar_llibre(const char* text, int pc, int pd, int pu) {
  if (!llegir_taula(text, arxiu)) problema(text, 0);
  std::memcpy(llegida, arxiu, sizeof llegida);
  comparar_punts(pc, pd, pu);
  guardar_dades(text);
}

void comparar_punts(int pc, int pd, int pu) {
  int nou = pc * 100 + pd * 10 + pu;
  if (nou < 0) nou = 0;
  if (nou > 999) nou = 999;
  fila_nova = lloc(arxiu, nou);
  if (fila_nova < 0) {
    treu_hit_parade();
    return;
  }
  arx r{};
  std::memcpy(r.nom, "    ", 5);
  std::snprintf(r.punts, sizeof r.punts, "%3d", nou);
  inserir(arxiu, fila_nova, r);
  treu_hit_parade();
  entrar_nou_nom(fila_nova);
}

// Other players may have written the table while this one typed a name: under the lock, the
// file is read afresh and this game's row placed in it by the same rule (no room left: it is
// left out), with the records kept from earlier games that could not be written, and that is
// what is written. A file that holds more than a table is moved aside first. When the table
// cannot be written, this game's record is kept (guardar_pendent) before the error screen.
void guardar_dades(const char* text) {
  const bool meu = fila_nova >= 0;
  const arx r = meu ? arxiu[fila_nova] : arx{};
  fila_nova = -1;
  arx fresca[kFiles], pendents[kFiles];
  std::memcpy(fresca, llegida, sizeof fresca);
  const bool tenim = file_lock(text);
  // The kept records read under the lock, so that none that another copy keeps while this one
  // waits is removed unmerged.
  const bool hi_ha_pendents = llegir_pendents(text, pendents);
  bool sobra = false;
  bool be = tenim && llegir_taula(text, fresca, &sobra);
  if (be) {
    afegir_pendents(pendents, fresca);
    const int posicio = meu ? lloc(fresca, valor_punts(r.punts)) : -1;
    if (posicio >= 0) inserir(fresca, posicio, r);
    if (sobra) be = file_move_aside(text);
    be = be && escriure_taula(text, fresca);
  }
  if (be && hi_ha_pendents) file_remove(nom_pendents(text).c_str());
  // Kept under the lock where it is had, so that two copies keeping theirs at once lose neither.
  if (!be && meu) guardar_pendent(text, &r);
  if (tenim) file_unlock();
  if (!be) problema(text, 0);
  std::memcpy(arxiu, fresca, sizeof arxiu);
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

int valor_de_punts(const char* punts) { return valor_punts(punts); }
int fila_de_punts(const arx* taula, int punts) { return lloc(taula, punts); }
void posar_a_la_fila(arx* taula, int fila, const arx& r) { inserir(taula, fila, r); }
