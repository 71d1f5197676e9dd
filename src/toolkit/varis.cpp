// The toolkit's shared globals: the player's language, the screen measures, the mouse register record, the
// table of saved screen areas and the marks of the backgrounds.
#include "toolkit/varis.h"

Llengua llengua = kCastella;

int max_h = 640;
int max_v = 480;

REGS regs;

taula_punters punter = {};
unsigned char farb[640] = {};
