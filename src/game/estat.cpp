// The game's shared state and its constant tables: texts, letters, the answer and the
// bookkeeping of a game, the theme list.
#include <cstring>

#include "game/torvik.h"
#include "platform/dos/cp850.h"

// Holds the state that the drawing, guessing and reporting code share as plain globals, together
// with the table of texts. A text is picked as t[row][llengua], Catalan first and Castilian
// second, so rows must stay in the order of their index constants and both columns need the same
// placeholders. Text with accented letters carries _cp. nova_partida clears the running values of
// a game; jugar then works out the rest from the answer and plays until the letters or the disc
// run out.
const char* const t[kFilesText][2] = {
    {"LLETRES", "LETRAS"},
    {"Ajuda", "Ayuda"},
    {"Prem qualsevol tecla", "Pulsa cualquier tecla"},
    {"per començar. Sort!"_cp, "pera empezar. ¡Suerte!"_cp},
    {"Punts", "Puntos"},
    {"Prem una tecla ...", "Pulsa una tecla ..."},
    {"Només es poden demanar dues vocals"_cp, "Sólo se pueden pedir dos vocales"_cp},
    {"mentres quedin consonants per sortir.", "mientras queden consonantes por salir."},
    {"Lletres, el joc del penjat. Tria un tema amb les fletxes esquerra i dreta. Prem Retorn per "
     "començar. F1 obre l'ajuda. F2 ho torna a dir."_cp,
     "Letras, el juego del ahorcado. Elige un tema con las flechas izquierda y derecha. Pulsa Intro "
     "para empezar. F1 abre la ayuda. F2 lo vuelve a decir."},
    {"Tema %d de %d: %s.", "Tema %d de %d: %s."},
    {"Endevina una paraula de %d lletres.", "Adivina una palabra de %d letras."},
    {"Endevina una paraula d'una lletra.", "Adivina una palabra de una letra."},
    {"Endevina %d paraules, de %s lletres.", "Adivina %d palabras, de %s letras."},
    {" i ", " y "},
    {"Ja es veu: %s."_cp, "Ya se ve: %s."},
    {"F2: el tauler. F3: les lletres provades. F4: el temps. F5: els punts.",
     "F2: el tablero. F3: las letras probadas. F4: el tiempo. F5: los puntos."},
    {" F1: la pista.", " F1: la pista."},
    {"La %s hi és una vegada."_cp, "La %s está una vez."_cp},
    {"La %s hi és %d vegades."_cp, "La %s está %d veces."_cp},
    {"La %s no hi és."_cp, "La %s no está."_cp},
    {"La %s ja hi és."_cp, "La %s ya está."_cp},
    {"Perds una part del cercle.", "Pierdes una parte del círculo."_cp},
    {"Perds dues parts del cercle.", "Pierdes dos partes del círculo."_cp},
    {"Cercle: %d de 10.", "Círculo: %d de 10."_cp},
    {"Atenció al temps! Cercle: %d de 10."_cp, "¡Atención al tiempo! Círculo: %d de 10."_cp},
    {"Prem una tecla per seguir.", "Pulsa una tecla para seguir."},
    {"Seguim jugant.", "Seguimos jugando."},
    {"El tauler: %s.", "El tablero: %s."},
    {"ratlla", "raya"},
    {"espai", "espacio"},
    {"Lletres provades: %s.", "Letras probadas: %s."},
    {"Encara no has provat cap lletra.", "Aún no has probado ninguna letra."_cp},
    {"El temps corre normal.", "El tiempo corre normal."},
    {"Des de la pista, el temps corre el doble de ràpid."_cp,
     "Desde la pista, el tiempo corre el doble de rápido."_cp},
    {"Tens %d punts.", "Tienes %d puntos."},
    {"La pista: %s", "La pista: %s"},
    {"Aquesta resposta no té pista."_cp, "Esta respuesta no tiene pista."},
    {"Molt bé! Has guanyat."_cp, "¡Muy bien! Has ganado."_cp},
    {"Has perdut.", "Has perdido."},
    {"La resposta és: %s."_cp, "La respuesta es: %s."},
    {"Prem una tecla.", "Pulsa una tecla."},
};

char paraula[90];
char descrip[200];
char titol[200];
char text1[90], text2[90], text3[90], text4[90];
// The first tecles_preses characters are what ja_al_tauler searches to see whether a letter is
// already on the board.
char paraula_bis[200];
int tecles_preses = 0;
int total = 0;
// Set by jugar as the answer's letters minus vocal; while it is not 0, a third vowel is turned
// away.
int consonant = 0;
int vocal = 0;
// 1 while the vowel has not been counted; its first accepted click sets it to 0 and raises v_t.
int v_a = 0, v_e = 0, v_i = 0, v_o = 0, v_u = 0;
int v_t = 0;
int no_seguir = 1;
int valor_de_lletres = 0;
// Degrees of the disc used by time and by mistakes. A miss costs 36, a letter already on the board
// 72, and the game is lost once the sum reaches 360: after three misses (108), 252 degrees remain
// for time.
int angle = 0, angle1 = 0;
int ajuda = 1;
// Multiplies the time step: 2 degrees per second seen, 4 once the clue has been asked for and this
// is 2.
int ajut = 1;
// Hundreds, tens and units of the score: 1, 2, 3 is 123 points.
int puntc = 0, puntd = 0, puntu = 0;
std::int32_t temps_inicial = 0, temps_actual = 0;

void nova_partida() {
  // Fills the whole array and leaves no terminating zero, so it must be read by count and not as a
  // C string.
  std::memset(paraula_bis, ' ', sizeof paraula_bis);
  tecles_preses = 0;
  total = 0;
  v_t = 0;
  puntc = puntd = puntu = 0;
  ajuda = 1;
  ajut = 1;
  angle = 0;
  angle1 = 0;
}

char* miss_activ[100];
int max_activitat = 0;
std::int64_t quants_seleccio[100];
int activitat = 0;
