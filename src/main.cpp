// The program's entry: the game runs on the machine, in a window or headless.
#include "game/torvik.h"
#include "platform/machine.h"
#include "platform/window/window.h"

int main(int argc, char** argv) { return machine::run(argc, argv, torvik_main, machine::make_window_backend); }
