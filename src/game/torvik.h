// TORVIK, the game: the entry and game loop, the guessing and the penalty disc, the answer board,
// the counters, the clue and the end of a game, the themes, the title screen and the help.
// The shared state lives here as plain globals (defined in estat.cpp); texts are code page 850.
#pragma once

#include <cstdint>

#include "game/regles.h"
#include "toolkit/varis.h"

// --- Texts -------------------------------------------------------------------------------------
// The rows of the text table t, read t[row][llengua].
enum FilaText {
  kNomJoc,   // the word on the title screen's board
  kAjuda,    // the help button
  kPremeu1,  // the title screen's key box, two lines
  kPremeu2,
  kPunts,    // the score label
  kPremUna,  // the end-of-game panel
  kVocals1,  // the vowel notice, two lines
  kVocals2,
  // What spoken play says (veu.cpp): printf formats, plain words for a child who listens.
  kVTitol,        // the title screen: the game and its keys
  kVTema,         // a theme of the chooser: its number, the count, its name
  kVUnaParaula,   // the answer's shape: one word of N letters
  kVUnaLletra,    // ... of one letter
  kVParaules,     // ... N words, the letters of each
  kVI,            // the last "and" of a list
  kVJaEsVeu,      // the characters shown from the start
  kVTeclesJoc,    // the keys of a game
  kVTeclaPista,   // ... and the clue's, when there is one
  kVHiEsUna,      // a letter found once
  kVHiEs,         // ... several times
  kVNoHiEs,       // a letter that is not in the answer
  kVJaHiEs,       // a letter already on the board
  kVPerdsUna,     // what a wrong letter costs
  kVPerdsDues,    // ... and a repeated one
  kVQueden,       // the disc's share left, in tenths
  kVCompte,       // ... told as the time fills the disc
  kVSeguir,       // the vowel notice's key
  kVSeguim,       // ... pressed
  kVTauler,       // the board, letters and blanks in order
  kVRatlla,       // a blank of the board
  kVEspai,        // a space
  kVProvades,     // the letters tried
  kVCapProvada,   // ... none yet
  kVTempsNormal,  // the time's pace
  kVTempsDoble,   // ... after the clue
  kVPunts,        // the score
  kVPista,        // the clue
  kVSensePista,   // a theme without clues
  kVGuanyat,      // the end of a game
  kVPerdut,
  kVResposta,  // the answer spelt out
  kVPremTecla,
  kFilesText
};
// t: the game's texts, the design's name for them; read as t[row][llengua], row one of the
// names above (t[kAjuda][llengua] is the help button's word).
extern const char* const t[kFilesText][2];
inline constexpr const char* kReferencia = "Ref:QUILM ver 4.T";

// --- Comforts the original never had, each off unless the player turns it on --------------
struct Comoditats {
  bool teclat = false;    // keyboard: a typed letter is the click of its key; arrows, F1, Enter
  bool provades = false;  // show-tried: a key already tried stays drawn pressed
  bool silenci = false;   // mute: the speaker stays silent
  bool parla = false;     // speak: the game says what the screen shows (veu.cpp); keyboard play too
  bool accents = false;   // accents: a hall-of-fame name takes the accented letters of Catalan
};
extern Comoditats comoditats;

// --- Answer and game state ------------------------------------------------------------------
extern char paraula[90];   // the answer in capitals, at most 80
extern char descrip[200];  // its clue, at most 150; empty when none, emptied once shown
extern char titol[200];    // a theme's description line
extern char text1[90], text2[90], text3[90], text4[90];  // the board's lines
extern char paraula_bis[200];        // record of revealed letters (room for the final reveal too)
extern int tecles_preses;            // valid entries of paraula_bis
extern int total;                    // letter positions revealed
extern int consonant;                // consonant positions still hidden
extern int vocal;                    // vowel positions of paraula
extern int v_a, v_e, v_i, v_o, v_u;  // 1 while that vowel occurs and has not been asked for
extern int v_t;                      // distinct vowels asked for
extern int no_seguir;                // 1 while the current click is to be scored; 0 once the
                                     // vowel notice turned it away (jugar's `no` is its copy)
extern int valor_de_lletres;         // points per counting step
extern int angle, angle1;            // time and error parts of the disc, degrees
// Three things of the clue and one of the help pages share the word "ajuda": the flag ajuda
// (1 while this game's clue has not been shown), the factor ajut (the time's pace, 2 once it
// has), mostrar_ajuda() (shows the clue under the board) and ayuda() (the two help pages of the
// title screen, in Castilian, as the original named it).
extern int ajuda;                                 // the clue has not been shown yet
extern int ajut;                                  // time speed factor, 1 or 2
extern int puntc, puntd, puntu;                   // hundreds, tens, units of the points (then of the score)
extern std::int32_t temps_inicial, temps_actual;  // clock seconds

// A new game: the record of revealed letters, the points, the disc, the clue and the time speed
// as before the first game (estat.cpp). The chosen theme stays.
void nova_partida();

// --- Places on the game screen -------------------------------------------------------------
// The penalty disc: centre (110, 70), outline 100 x 60; the sectors inside it are 99 x 59 and
// its yellow rim 102 x 62.
inline constexpr int kDiscX = 110, kDiscY = 70;
inline constexpr int kDiscRx = 100, kDiscRy = 60;

// The letter keys, wide x wide, in two rows of 14: the corner of key (row aa, column bb), and
// the centre of its letter (the stroked font at size 4 sits higher in the top row).
inline int tecla_x(int bb) { return bb * wide + gap; }                     // 5 + 45 bb
inline int tecla_y(int aa) { return max_v + aa * wide - 2 * wide - gap; }  // 385, 430
inline int lletra_x(int bb) { return tecla_x(bb) + wide / 2; }
inline int lletra_y(int aa) { return aa == 0 ? max_v - wide - gap - (2 * wide) / 3 : max_v - gap - wide / 2; }

// The help button: corner (27, 318), 90 x 45.
inline constexpr int kAjudaX = wide / 2 + gap;              // 27
inline constexpr int kAjudaY = 480 - (7 * wide) / 2 - gap;  // 318
inline constexpr int kAjudaAmple = 2 * wide;                // 90
inline constexpr int kAjudaAlt = wide;                      // 45

// The title screen's saved areas in punter, and what each is kept for.
struct Zona {
  int slot, x, y, amplada, altura;
};
inline constexpr Zona kZonaTitol = {1, 0, 100, 639, 75};  // the description's band, for each theme
inline constexpr Zona kZonaMig = {2, 0, 100, 639, 280};   // the middle without the chooser
inline constexpr Zona kZonaAjuda = {3, 0, 313, 3 * wide, wide + 3 * gap};  // 135 x 60 under the help button
inline void desar(const Zona& z) { desar_p(z.x, z.y, z.amplada, z.altura, z.slot, punter); }
inline void recuperar(const Zona& z) { recuperar_p(z.x, z.y, z.altura, z.slot, punter); }
inline void alliberar(const Zona& z) { alliberar_p(z.slot, punter); }

// --- Themes -----------------------------------------------------------------------------------
extern char* miss_activ[100];              // the chooser's names (up to 13 characters), sorted
extern int max_activitat;                  // themes listed, 0..100
extern std::int64_t quants_seleccio[100];  // answer/clue pairs of each theme
extern int activitat;                      // the chosen theme

// --- The game's operations, by the file that holds them ---------------------------------
// The spine (torvik.cpp).
void torvik_main(int argc, char** argv);
void triar_llengua(int argc, char** argv);  // sets llengua
// Final score from puntc/puntd/puntu, angle and angle1, stored back into the three digits.
void puntuacio_final();

// Options and settings (opcions.cpp). The settings file: lines "keyboard = yes|no",
// "show-tried = yes|no", "mute = yes|no", "speak = yes|no", "accents = yes|no" (names and values in any case;
// true/false and on/off as well), "#" comments, blank lines. Sets each comfort it names; any other line is a
// warning on stderr naming it, and is ignored. False when the file cannot be read.
bool llegir_configuracio(const char* fitxer);
// The options --keyboard, --show-tried, --mute, --speak and --accents turn comforts on, wherever they stand
// (spoken play turns keyboard play on as well, from either place);
// --help (-h) and --version print to stdout and end the program with status 0. Any other word
// beginning with "-" is an unknown option: a line on stderr, and the program ends with status 2.
void triar_opcions(int argc, char** argv);

// Guessing and the penalty disc (joc.cpp).
void jugar();                            // set-up and the guessing loop, until complete or full
void te(int aa, int bb, int color = 0);  // the letter of key (aa, bb)
void vocals();
void dibuixar_error();  // the error part of the disc

// Answer board (tauler.cpp).
void posar_ratlles(int origen_y, char* nom);
// Each line's y offset from the board's middle (desplacament_linia) reaches these three as their
// last argument, under the design's names: num, a and delta.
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
void mostrar_ajuda();  // the clue under the board (the help button in a game)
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
void ayuda();  // the help pages (the help button on the title screen)
