// The machine that reaches into the game: must not compile.
#include "game/torvik.h"
