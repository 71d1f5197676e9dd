#!/bin/sh
# The seam: only the window backend includes SDL, only the browser backend emscripten; the game
# code includes no system header.
set -eu
root=$1
bad=$(grep -rlE '#include *[<"]SDL' "$root/src" | grep -v "^$root/src/platform/window/" || true)
if [ -n "$bad" ]; then echo "SDL outside the window backend: $bad"; exit 1; fi
bad=$(grep -rlE '#include *[<"]emscripten' "$root/src" | grep -v "^$root/src/platform/browser/" || true)
if [ -n "$bad" ]; then echo "emscripten outside the browser backend: $bad"; exit 1; fi
bad=$(grep -rnE '#include *<(unistd|fcntl|sys/|dirent|termios|signal|png|zlib)' \
  "$root/src/game" "$root/src/toolkit" "$root/src/palette" "$root/src/halloffame" "$root/src/sound" || true)
if [ -n "$bad" ]; then echo "system headers in game code:"; echo "$bad"; exit 1; fi
# The platform headers the game code may include.
bad=$(grep -rnE '#include *"platform/' \
  "$root/src/game" "$root/src/toolkit" "$root/src/palette" "$root/src/halloffame" "$root/src/sound" |
  grep -vE '"platform/(graphics|dos|cp850|files)\.h"' || true)
if [ -n "$bad" ]; then echo "platform headers outside the allowed list in game code:"; echo "$bad"; exit 1; fi
echo "seam ok"
