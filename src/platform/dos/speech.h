// Spoken play, a comfort the original never had: texts said aloud by the host's speech (the
// desktop's speech service, the browser's synthesis, a replay's speech log).
#pragma once

// Says a code page 850 text in `lang`, "ca" or "es". An answer (to a key) waits its turn behind
// what is being said and is never cut; any other text is an announcement, which cuts the older
// announcements still waiting or being said. The call costs no machine time and never waits.
void dos_say(const char* cp850, const char* lang, bool answer);

// `watcher` is called with each key's codes as it reaches the key buffer (a cursor or function
// key: 0 and its scan code), at the machine time it was pressed, even while the program plays a
// tune or waits, before the program can read it. It may say texts; it must not read keys, draw or
// wait. What the program reads is unchanged. nullptr: none.
void dos_on_key(void (*watcher)(const unsigned char* codes, int n));
