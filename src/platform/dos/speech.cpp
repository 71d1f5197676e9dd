// Spoken play: the game's texts to the machine's speech, in UTF-8, and the keys as they come.
#include "platform/dos/speech.h"

#include "platform/core/core.h"
#include "platform/dos/cp850.h"

void dos_say(const char* cp850, const char* lang, bool answer) {
  machine::say(cp850::to_utf8(cp850), lang, answer ? machine::Said::Answer : machine::Said::News);
}

void dos_on_key(void (*watcher)(const unsigned char* codes, int n)) {
  if (!watcher) {
    machine::core().input.watch_keys(nullptr);
    return;
  }
  machine::core().input.watch_keys([watcher](const std::vector<std::uint8_t>& codes) {
    watcher(codes.data(), static_cast<int>(codes.size()));
  });
}
