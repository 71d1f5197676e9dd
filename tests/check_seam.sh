#!/bin/sh
# The game code includes no system header beyond the C++ library (the build's include views keep
# each layer to its own headers; see the seam_* tests).
set -eu
root=$1
bad=$(grep -rnE '#include *<(unistd|fcntl|sys/|dirent|termios|signal|poll|png|zlib|SDL|emscripten)' \
  "$root/src/game" "$root/src/toolkit" "$root/src/palette" "$root/src/halloffame" "$root/src/sound" "$root/src/veu" || true)
if [ -n "$bad" ]; then echo "system headers in game code:"; echo "$bad"; exit 1; fi
echo "seam ok"
