// Spoken play (the comfort --speak): what the game's own screens say, composed from the game's
// state in the player's language (texts in t, estat.cpp) and said through the speech service
// (veu/servei.h). Every operation does nothing while the comfort is off.
#pragma once

#include "toolkit/varis.h"
#include "veu/servei.h"

// The title screen: the game, its keys and the theme chosen (and from then on F2 says it again
// when pressed); the theme alone as it changes, or as an arrow key finds no other.
void dir_titol();
void dir_tema();
// A key of the title screen after kEstesa that spoken play has answered when it was pressed
// (F2): the screen uses it up. False for any other key.
bool tecla_de_veu_titol(int codi);

// A game: its start (the answer's shape; from then on the keys of a game are answered when
// pressed: F1 the clue, F2 the board, F3 the letters tried, F4 the disc and the time, F5 the
// score), each letter tried (before the disc or the board changes), the time as the disc fills
// (half, three quarters, the last tenth; called as the time is drawn), the vowel notice and its
// dismissal, the end (before the panel asks for a key).
void dir_inici_partida();
void dir_lletra(char l, bool trobada, int penalitzacio);
void dir_temps();
void dir_vocals();
void dir_vocals_vistes();
void dir_final_partida();
