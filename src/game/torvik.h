// TORVIK, the game: the entry and game loop, the guessing and the penalty disc, the answer board,
// the counters, the clue and the end of a game, the themes, the title screen and the help.
// The shared state lives here as plain globals (defined in estat.cpp); texts are code page 850.
#pragma once

#include <cstdint>

// --- Language and texts -----------------------------------------------------------------------
extern int llengua;                 // 0 Catalan, 1 Castilian
extern const char* const versio[2]; // "BC", "BE"
extern const char* idioma;          // versio[llengua]
extern const char* const t[8][2];   // the text table, read t[row][llengua]
extern const char* const lletra[28];  // A B C Ç D ... M, N Ñ O ... Z
inline constexpr const char* kReferencia = "Ref:QUILM ver 4.T";
inline constexpr const char* kOrdre = "QUILM";

// --- Answer and game state ------------------------------------------------------------------
extern char paraula[90];     // the answer in capitals, at most 80
extern char descrip[200];    // its clue, at most 150; empty when none, emptied once shown
extern char titol[200];      // a theme's description line
extern char text1[90], text2[90], text3[90], text4[90];  // the board's lines
extern char paraula_bis[200];  // record of revealed letters (room for the final reveal too)
extern int tecles_preses;    // valid entries of paraula_bis
extern int total;            // letter positions revealed
extern int consonant;        // consonant positions still hidden
extern int vocal;            // vowel positions of paraula
extern int v_a, v_e, v_i, v_o, v_u;  // 1 while that vowel occurs and has not been asked for
extern int v_t;              // distinct vowels asked for
extern int no_seguir;        // 1 while the current click is to be scored
extern int valor_de_lletres; // points per counting step
extern int angle, angle1;    // time and error parts of the disc, degrees
extern int ajuda;            // the clue has not been shown yet
extern int ajut;             // time speed factor, 1 or 2
extern int puntc, puntd, puntu;  // hundreds, tens, units of the points (then of the score)
extern std::int32_t temps_inicial, temps_actual;  // clock seconds

// --- Themes -----------------------------------------------------------------------------------
extern char* miss_activ[100];       // theme stems (8 characters and a terminator), sorted
extern int max_activitat;           // themes listed, 0..100
extern std::int64_t quants_seleccio[100];  // answer/clue pairs of each theme
extern int activitat;               // the chosen theme

// --- Part operations ----------------------------------------------------------------------------
// The spine (torvik.cpp).
void torvik_main(int argc, char** argv);
void triar_llengua(int argc, char** argv);  // sets llengua and idioma
// Final score from puntc/puntd/puntu, angle and angle1, stored back into the three digits.
void puntuacio_final();

// Guessing and the penalty disc (joc.cpp).
void jugar(char* lletres_dif);  // set-up and the guessing loop, until complete or full
void te(int aa, int bb);
void vocals();
void dibuixar_error();  // the error part of the disc

// Answer board (tauler.cpp).
void posar_ratlles(int origen_y, char* nom);
void posar_barretes(int origen_y, const char* t, int num);
void posar_simbols(const char* t, int a);
void posar_lletra(int origen_y, int text_posicio, const char* text, int color);
void posar_ll(int aa, int bb);
void mirar_si_hi_es(int aa, int bb, const char* t, int delta);
void mostrar_text();
int linies_tauler();  // number of board lines in use (1..4)

// Score and time counters (comptadors.cpp, comptador.cpp).
void inicialitzar_comptadors();
void ini_temps();
void ini_punts();
void incrementar_comptador_be();
void actualitzar_temps();

// Clue and end of a game (pista.cpp).
void mostrar_ajuda();
void prem_acabar();
void final_partida();  // the end-of-game sequence

// Themes (temes.cpp).
void saber_activitat();
void ordenar();
void quants();
void busca();
void matar_espais(char* pu, int longitud);
// Reads the first line of theme `tema`'s file into titol (up to 198 characters, not cleaned);
// a file that cannot be opened ends on the fatal error screen naming it.
void llegir_titol(int tema);
// The real file name of theme `tema` in the current directory.
const char* nom_fitxer_tema(int tema);

// Title screen (presentacio.cpp).
void presentacio();
void triar_tema();
void boto_ajuda();
void premeu();

// Help (ajuda.cpp).
void ayuda();
