// The browser build carries no headless backend (it writes PNG shots through libpng, which has no
// WebAssembly build here); replays run in the native build.
#include <stdexcept>

#include "platform/headless.h"

namespace machine {

std::unique_ptr<Backend> make_headless_from_environment() {
  throw std::runtime_error("replays run in the native build, not in the browser");
}

}  // namespace machine
