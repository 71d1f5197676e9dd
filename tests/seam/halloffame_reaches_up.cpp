// The hall of fame that reaches up into the game: must not compile.
#include "game/torvik.h"
#include "toolkit/varis.h"
