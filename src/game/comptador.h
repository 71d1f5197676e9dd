// COMPTADOR, the seven-segment digit of the score counter.
#pragma once

// Draws digit xifra (0..9; any other value leaves the cell black) in the cell whose top-left
// corner is (hor, ver): vertical segments gaph thick, horizontal ones gapv thick, horizontal
// segments costat long, vertical ones high long.
void posa_xifra(int xifra, int hor, int ver, int gaph, int gapv, int costat, int high);
