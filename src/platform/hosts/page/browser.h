// The browser host: the screen in the page's canvas, mouse and keyboard from the page's
// events, the speaker through Web Audio, the game's folder in the browser's storage. The machine
// yields to the browser at its pace points.
#pragma once

#include <memory>

#include "platform/core/host.h"

namespace machine {

std::unique_ptr<Host> make_browser_host();

// Makes the game's folder the current directory: kept in the browser's storage (IndexedDB),
// holding the shipped themes of the language played (`catalan` or Castilian) and the player's
// own. Called once, before the program runs; waits for the browser. False when the storage cannot
// be had (the folder then lasts one visit).
bool prepare_browser_files(bool catalan);

// Tells the page that the program has ended with `status`, so that it offers to play again.
void browser_program_ended(int status);

}  // namespace machine
