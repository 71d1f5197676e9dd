#!/bin/sh
# Writes a whole session for a headless replay into DIR: the theme SESSIO.TVK and script.txt, in
# which GAMES games are each won, and after the last the player answers NO and the closing screen
# takes a key, so that the program ends with status 1 at the script's last line. Any other end
# (3, "script ended"; 2, an error) means the replay did not go as written.
# Usage: bench/session.sh DIR [GAMES]   (default 20)
#
# The game is bench/games.sh's, won every time.
set -eu
dir=$1
games=${2:-20}
. "$(dirname "$0")/games.sh"
won_theme "$dir/SESSIO.TVK" Sessio
{
  won_games "$games" "$games"
  echo "wait 2000"                                         # the closing screen
  echo "key 13"                                            # its key ends the program
} > "$dir/script.txt"
