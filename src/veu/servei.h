// The speech service of spoken play (the comfort --speak), beneath every screen: each screen
// composes what it says (game/, toolkit/, halloffame/) and says it through here, as the answer
// to a key or as an announcement, to the machine's speech. Nothing here knows a screen.
#pragma once

#include <string>

// What a text is to the voice. An answer (to a key the player pressed, to an action) waits its
// turn and is never cut; an announcement (something that happened) cuts older announcements
// still waiting or being said, never an answer.
enum class Dit { kResposta, kAvis };

// The languages as every [2] table of texts is indexed: 0 Catalan, 1 Castilian.
// Spoken play on or off, once the options are known; while it is off every operation does nothing.
void veu_activar(bool si);
bool veu_activa();

// Any text, in code page 850, in language `en`.
void dir(const std::string& cp850, int en, Dit tipus = Dit::kAvis);
// A text said in parts: each part added as the screen writes it, then said at once.
void veu_afegir(const char* cp850);
void veu_dir(int en, Dit tipus = Dit::kAvis);

// A character as it is said: a letter by its name, a sign by its name, anything else as it is.
std::string nom_de(char c, int en);

// The answerer of the keys that ask (a cursor or function key: its scan code), called when such
// a key is pressed, also while a tune plays or the screen waits, before the screen reads it.
// It says what the screen holds at that moment; it must not read keys, draw or wait. Each screen
// sets its own; nullptr: none.
using Responedor = void (*)(int codi);
void veu_respondre(Responedor r);
