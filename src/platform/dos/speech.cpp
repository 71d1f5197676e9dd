// Spoken play: the game's texts to the machine's speech, in UTF-8.
#include "platform/dos/speech.h"

#include "platform/core/core.h"
#include "platform/dos/cp850.h"

void dos_say(const char* cp850, const char* lang) { machine::say(cp850::to_utf8(cp850), lang); }
