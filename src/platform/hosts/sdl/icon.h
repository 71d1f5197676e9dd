// The game's icon for the window: kIconSize x kIconSize RGBA pixels, made at build time.
#pragma once

namespace machine {
extern const int kIconSize;
extern const unsigned char kIconRgba[];
}  // namespace machine
