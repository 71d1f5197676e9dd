// LLIBRE, the hall of fame: the file LETRAS and its table, the name entry, the scroll picture
// and the play-again question.
#pragma once

struct arx {
  char nom[25];   // 24 characters filled with spaces, then 0
  char punts[4];  // 3 characters right-aligned with spaces, then 0
};
extern arx arxiu[10];  // row 0 the best

// Makes `text` with ten blank records when there is no such file; a file that is there but
// cannot be read, or is no ordinary file, is the fatal error screen, never replaced.
void obrir_o_crear(const char* text);
void actualitzar_llibre(const char* text, int pc, int pd, int pu);
void comparar_punts(int pc, int pd, int pu);
// Writes the table back under the file's lock: read afresh, this game's row (if it entered the
// table shown) placed in it by the same rule, then written whole; arxiu becomes what was written.
void guardar_dades(const char* text);
void treu_hit_parade();
// The name entry. It takes the codes 32 to 122, ñ and Ñ; with `noms_amb_accents` (the accents
// comfort) also à á è é í ï ò ó ú ü ç · and their capitals, all in code page 850.
extern bool noms_amb_accents;
void entrar_nou_nom(int posicio);
// The name the last name entry gave, 24 characters filled with spaces; "" when this game asked
// for none (the report of a finished game, game/informe.h, clears it at a game's start).
extern char nom_entrat[25];

void pant();
void obrir_papir();
// The play-again question: 1 play again, 0 stop. With `per_teclat` (the keyboard comfort) it is
// answered by keys as well: S (Sí) and Enter play again, N and Escape stop.
int seguir_jugant(bool per_teclat = false);

// The table's rule as plain functions, for a table kept elsewhere than in LETRAS (quilm-class):
// a score text's value, the row where a score enters (-1: it does not), and the placing there.
int valor_de_punts(const char* punts);
int fila_de_punts(const arx* taula, int punts);
void posar_a_la_fila(arx* taula, int fila, const arx& r);
