// FOS2, the palette: the game's colour set by colour register, the black-out and the fades.
#pragma once

// The game's colours: 64 rows (red, green, blue), 6-bit components, by colour register.
extern const signed char paleta[64][3];

void negre();        // the sixteen shown registers black at once
void fonalnegre();   // from paleta to black in 18 steps
void fondelnegre();  // from black to paleta in 18 steps
