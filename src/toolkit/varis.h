// VARIS, the screen toolkit: the mouse layer, buttons, backgrounds, outlined text, saved screen
// areas, the list selector, the Escape dialog, the closing screen and the fatal error screen.
#pragma once

#include "platform/dos/dos.h"

// The player's language, chosen once at start-up from the command line; every text of the
// program is a [2] table indexed by it.
enum Llengua { kCatala = 0, kCastella = 1 };
extern Llengua llengua;

// Screen measures. max_v becomes 350 on the closing screen.
extern int max_h;  // 640
extern int max_v;  // 480
// The screen's two measures keep the design's English names: wide, the side of a letter key,
// and gap, the margin around the keyboard.
inline constexpr int wide = 45;  // side of a letter key
inline constexpr int gap = 5;    // a margin

// Key codes as getch() gives them.
inline constexpr int kRetorn = 13;
inline constexpr int kEscape = 27;
inline constexpr int kRetroces = 8;
inline constexpr int kEstesa = 0;  // a cursor or function key: its scan code follows
// Scan codes that follow kEstesa.
inline constexpr int kFletxaEsquerra = 75;
inline constexpr int kFletxaDreta = 77;
inline constexpr int kF1 = 59;

// --- Mouse ----------------------------------------------------------------------------------
// The one register record of every mouse-driver request; after a reading (service 3) it holds
// the last state: bx buttons, cx x, dx y. Callers of other modules read it directly.
extern REGS regs;

void activar_ratoli();  // reset (no mouse: problema code 1), range, show
void aturar_ratoli();   // hide (nests)
void mostrar_ratoli();  // show
// Reads the state into regs (service 3): bx the buttons, cx and dx the position.
void llegir_ratoli();
// Reads the state: -1 left button up; 1 down and strictly inside; 0 down and outside.
int clic(int min_x, int min_y, int amp_x, int amp_y);
// No reading: the hit rule on the position of the last reading in regs.
int clicc(int min_x, int min_y, int amp_x, int amp_y);
void esborra_ratoli_clic();  // read, wait 50 ms, until both buttons are up

// --- Buttons, backgrounds, outlined text, saved areas -------------------------------------
void boto_win(int left, int top, int ample, int alt);  // raised; leaves colour 15, fill 7, thin
void pres_win(int left, int top, int ample, int alt);  // pressed; leaves colour 8, fill 7, thin
void ii_pantalla();                                    // dark background (title, help); leaves colour 4
void i_pantalla();                                     // light background (closing screen); leaves colour 4
// Text in colour col over a one-pixel outline in the current colour; restores the colour.
void penta_print(int pos_x, int pos_y, const char* answer, int col);

// A table of saved areas: 8 slots of 4 strips, each strip a far block in getimage's format.
using taula_punters = void* [8][4];
extern taula_punters punter;
// Saves columns top_x..top_x+amplada, rows top_y.. in 4 strips of altura/4+1 rows into slot a
// (no memory: problema code 2). The caller hides the pointer.
void desar_p(int top_x, int top_y, int amplada, int altura, int a, taula_punters buf);
// Puts slot a back; the slot keeps its blocks.
void recuperar_p(int top_x, int top_y, int altura, int a, taula_punters buf);
// Releases the four blocks of slot a (the far heap's release, strip by strip).
void alliberar_p(int a, taula_punters buf);

// --- List selector ---------------------------------------------------------------------------
void fletxa_u(int left, int top);
void fletxa_d(int left, int top);
void posa_selector_text(int left, int top, int actual, char** txt);
void modificar_selector_text(int lim_inf, int lim_sup, int p_x, int p_y, int* var, char** txt);
// One step of the selector as a click on its arrow gives it: pas -1 the down arrow, 1 the up.
void moure_selector(int pas, int lim_inf, int lim_sup, int p_x, int p_y, int* var, char** txt);

// --- Escape dialog and closing screen ------------------------------------------------------
// text: the reference label of the closing screen; marca and arxi: the command that starts the
// program here (dos_program_name()), empty in the browser, whose page chooses the language.
int escape(const char* text, const char* marca);
// The dialog after an Escape read by the caller: Abandonar goes to the closing screen.
// `per_teclat` (the keyboard comfort): Tab, Shift+Tab and the arrows move a drawn focus between
// the two buttons and Enter chooses the focused one (Continuar at first); A and C as ever.
void obrir_escape(const char* text, const char* marca, bool per_teclat = false);
// 0 Abandonar; anything else goes on.
int que_fer(bool per_teclat = false);
[[noreturn]] void agraiment(const char* text, const char* arxi);

// --- Fatal error screen ----------------------------------------------------------------------
// Codes: 0 file (the name is shown), 1 mouse, 2 memory, 4 graphics. Ends with status 1.
[[noreturn]] void problema(const char* nom, int numero);
