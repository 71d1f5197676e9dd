// The program's entry in the browser: the game's folder from the browser's storage, then the game
// on the browser backend, then the page's offer to play again.
#include "game/torvik.h"
#include "platform/browser/browser.h"

int main(int argc, char** argv) {
  machine::prepare_browser_files();
  const int status = machine::run(argc, argv, torvik_main, machine::make_browser_backend);
  machine::browser_program_ended(status);
  return status;
}
