// The speech service that reaches up into a room above it (a circle): must not compile.
#include "platform/dos/speech.h"
#include "toolkit/varis.h"
