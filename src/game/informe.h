// The report of each finished game (platform/dos/partida.h): the letters clicked, the name typed,
// the time played. Only the page served by a class receives it.
#pragma once

void iniciar_informe();      // when the answer is on the board
void anotar_lletra(char l);  // a letter clicked and judged (not one the vowel notice turned away)
void informar_partida();     // after the table is written
