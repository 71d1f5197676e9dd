// The window backend: SDL2 video, input and audio.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace machine {
std::unique_ptr<Backend> make_window_backend();
}
