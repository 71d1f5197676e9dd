#!/bin/sh
# Installs what is missing, builds, and starts the game (arguments go to the game: CAT for Catalan).
# The game runs in the player's own folder, where LETRAS and the theme files live.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" play
"$root/scripts/build.sh" >/dev/null
data=${XDG_DATA_HOME:-$HOME/.local/share}/quilm
mkdir -p "$data"
for f in "$root"/themes/*.TVK; do
  [ -e "$f" ] || continue
  [ -e "$data/$(basename "$f")" ] || cp "$f" "$data/"
done
cd "$data"
exec "$root/build/quilm" "$@"
