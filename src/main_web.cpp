// The program's entry in the browser: the game's folder from the browser's storage, then the game
// on the browser host, then the page's offer to play again.
#include "game/torvik.h"
#include "platform/core/machine.h"
#include "platform/hosts/page/browser.h"
#include "platform/hosts/page/class.h"
#include "toolkit/varis.h"

namespace {
std::unique_ptr<machine::Host> browser_host() { return machine::make_browser_host(); }
}  // namespace

int main(int argc, char** argv) {
  // The folder holds the shipped themes of the language the game will play in.
  triar_llengua(argc, argv);
  machine::prepare_browser_files(llengua == kCatala);
  machine::receive_finished_games();  // a class keeps them
  // The page, not a command, chooses the language there: the program has no name to give.
  char none[] = "";
  if (argc > 0) argv[0] = none;
  const int status = machine::run(argc, argv, torvik_main, browser_host);
  machine::browser_program_ended(status);
  return status;
}
