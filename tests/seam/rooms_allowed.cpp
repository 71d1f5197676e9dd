// What the hall of fame may include: itself, the toolkit, the speech service and the machine's
// public headers.
#include "halloffame/llibre.h"
#include "halloffame/veu_taula.h"
#include "platform/dos/speech.h"
#include "toolkit/varis.h"
#include "veu/servei.h"
