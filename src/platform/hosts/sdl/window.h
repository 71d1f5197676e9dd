// The SDL host: the window, its events, the audio device and the terminal.
#pragma once

#include <memory>

#include "platform/core/host.h"

namespace machine {
std::unique_ptr<Host> make_sdl_host();
}
