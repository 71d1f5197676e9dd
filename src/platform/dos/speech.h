// Spoken play, a comfort the original never had: texts said aloud by the host's speech (the
// desktop's speech service, the browser's synthesis, a replay's speech log).
#pragma once

// Says a code page 850 text in `lang`, "ca" or "es". A newer text cuts one still being said;
// the call costs no machine time and never waits.
void dos_say(const char* cp850, const char* lang);
