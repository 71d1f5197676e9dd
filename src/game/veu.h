// Spoken play (the comfort --speak): what the game says at each screen, composed from the game's
// state in the player's language (texts in t, estat.cpp) and said through the machine's speech.
// Every operation does nothing while the comfort is off.
#pragma once

#include "toolkit/varis.h"

// Any text, in the player's language (or `en`).
void dir(const char* cp850);
// A text said in parts: each part added as the screen writes it, then said at once.
void veu_afegir(const char* cp850);
void veu_dir(Llengua en);

// The title screen: the game, its keys and the theme chosen; the theme alone as it changes.
void dir_titol();
void dir_tema();
// A key of the title screen after kEstesa: F2 says it all again. False for any other key.
bool tecla_de_veu_titol(int codi);

// A game: its start (the answer's shape), each letter tried (before the disc or the board
// changes), the vowel notice, the end (before the panel asks for a key).
void dir_inici_partida();
void dir_lletra(char l, bool trobada, int penalitzacio);
void dir_vocals();
void dir_final_partida();
// A key of a game after kEstesa: F1 the clue (before it is shown), F2 the board, F3 the letters
// tried, F4 the disc and the time, F5 the score.
void tecla_de_veu(int codi);

// The hall of fame: the row a name goes in, each character typed, one taken back; the
// play-again question, and F2 at it (after kEstesa) reads the table.
void dir_entrada_nom(int posicio);
void dir_caracter(char c);
void dir_esborrat(char c);
void dir_pregunta();
void tecla_de_veu_taula(int codi);

// The Escape dialog.
void dir_que_fer();
