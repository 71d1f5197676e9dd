// The program's entry: the game on the machine, in a window, or headless when QUILM_SCRIPT names
// a replay script.
#include <cstdlib>

#include "game/torvik.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/window/window.h"

namespace {

std::unique_ptr<machine::Host> choose_host() {
  const char* script = std::getenv("QUILM_SCRIPT");
  return script && *script ? machine::make_headless_from_environment() : machine::make_sdl_host();
}

}  // namespace

int main(int argc, char** argv) { return machine::run(argc, argv, torvik_main, choose_host); }
