// The toolkit's shared globals: the player's language, the screen measures, the mouse register
// record and the table of saved screen areas.
#include "toolkit/varis.h"

Llengua llengua = kCastella;

int max_h = 640;
int max_v = 480;

REGS regs;

taula_punters punter = {};
