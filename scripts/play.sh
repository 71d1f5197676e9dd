#!/bin/sh
# Installs what is missing, builds, and starts the game (arguments go to the game: CAT for Catalan).
# The game runs in the player's own folder, where LETRAS and the theme files live (made on the
# first run with a copy of the shipped themes), as the installed launchers run it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" play
"$root/scripts/build.sh" >/dev/null
exec "$root/build/quilm-play" "$@"
