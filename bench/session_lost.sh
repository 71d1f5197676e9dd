#!/bin/sh
# Writes a session for a headless replay into DIR: the theme SESSIO.TVK and script.txt, in which
# GAMES games (even, default 20) alternate, won (bench/games.sh's game) and lost by letting the
# disc fill: no letter is tried and the red sector, redrawn every second, grows over the whole
# disc in 180 seconds. After a lost game the end panel takes a key; its score, 0, enters no row of
# the hall of fame (empty rows hold 0 too), so no name is asked and the play-again question comes
# after the table. The last game, lost, is answered NO and the closing screen takes a key, so that
# the program ends with status 1 at the script's last line. Any other end (3, "script ended";
# 2, an error) means the replay did not go as written. Each game takes whole seconds, so that
# every won game starts at the same phase of the clock's second and scores 270.
# Usage: bench/session_lost.sh DIR [GAMES]
set -eu
dir=$1
games=${2:-20}
. "$(dirname "$0")/games.sh"
won_theme "$dir/SESSIO.TVK" Sessio
{
  n=1                                                      # (won_games counts in g)
  while [ "$n" -le "$games" ]; do
    won_games 1
    echo "wait 1500"; echo "key 13"; echo "wait 500"       # the title screen, then a key
    echo "wait 182000"                                     # the disc fills: the game is lost
    echo "key 13"; echo "wait 3000"                        # the end panel
    echo "wait 3000"                                       # the hall of fame, no name asked
    if [ $((n + 1)) -ge "$games" ]; then echo "click 595 451"; else echo "click 522 451"; fi  # NO, SI
    echo "wait 950"                                        # a lost game's moves take 191 s,
    n=$((n + 2))                                           # whole seconds as a won game's 83 s
  done
  echo "wait 2000"                                         # the closing screen
  echo "key 13"                                            # its key ends the program
} > "$dir/script.txt"
