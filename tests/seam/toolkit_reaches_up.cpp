// The toolkit that reaches up into the game (its speech): must not compile.
#include "game/veu.h"
#include "veu/servei.h"
