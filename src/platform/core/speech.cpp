// The machine's speech: each text to the host with the machine time it is said at.
#include "platform/core/core.h"

namespace machine {

void say(const std::string& utf8, const char* lang) {
  if (core().host) core().host->say(core().machine_us, utf8, lang);
}

}  // namespace machine
