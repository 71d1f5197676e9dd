// The program's entry: the game on the machine, in a window, or headless when QUILM_SCRIPT names
// a replay script.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/torvik.h"
#include "platform/core/machine.h"
#include "platform/dos/cp850.h"
#include "platform/hosts/headless/headless.h"
#include "platform/hosts/sdl/window.h"

namespace {

std::unique_ptr<machine::Host> choose_host() {
  const char* script = std::getenv("QUILM_SCRIPT");
  return script && *script ? machine::make_headless_from_environment() : machine::make_sdl_host();
}

// QUILM_LAST_FRAME: the last frame shown, as a PNG, when the program ends; in the window and in
// a replay alike, so that a recorded session can be held against its replay.
bool write_last_frame() {
  const char* path = std::getenv("QUILM_LAST_FRAME");
  if (!path || !*path) return true;
  std::string why;
  if (!machine::frame_shown()) {  // a program that ended before it showed anything: no picture
    std::fprintf(stderr, "quilm: no last frame for %s: the display has shown none\n",
                 cp850::printable(path).c_str());
    return true;
  }
  if (machine::write_frame(path, &why)) return true;
  std::fprintf(stderr, "quilm: cannot write the last frame %s: %s\n", cp850::printable(path).c_str(),
               why.c_str());
  return false;
}

}  // namespace

#if defined(__GLIBCXX__) && defined(QUILM_SHORT_TERMINATE)
// What ends the program when an exception escapes everything (none should: run() catches them).
// The C++ library's own handler names the exception's type, and for that alone links in its
// demangler, 40 KB of every game's memory; this one says less.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::fputs("quilm: ended by an exception nothing caught\n", stderr);
  std::abort();
}
}  // namespace __gnu_cxx
#endif

int main(int argc, char** argv) {
  return machine::run(argc, argv, torvik_main, choose_host, write_last_frame);
}
