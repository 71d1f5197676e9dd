// The machine's speech: each text to the host with the machine time it is said at (an answer to
// a key: the time the key came, which a paced host has reached already).
#include <algorithm>

#include "platform/core/core.h"

namespace machine {

void say(const std::string& utf8, const char* lang, Said kind) {
  auto& c = core();
  if (!c.host) return;
  const std::int64_t at =
      c.input.key_due_us() >= 0 ? std::min(c.input.key_due_us(), c.machine_us) : c.machine_us;
  c.host->say(at, utf8, lang, kind);
}

}  // namespace machine
