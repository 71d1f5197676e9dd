#!/bin/sh
# Writes a whole session for a headless replay into DIR: the theme SESSIO.TVK and script.txt, in
# which GAMES games are each won, and after the last the player answers NO and the closing screen
# takes a key, so that the program ends with status 1 at the script's last line. Any other end
# (3, "script ended"; 2, an error) means the replay did not go as written.
# Usage: bench/session.sh DIR [GAMES]   (default 20)
#
# The theme has one answer: every consonant with A, E and O, the clue "x". Each game clicks the 28
# letter keys in order; O comes while consonants are hidden and brings up the vowel notice (closed
# by the S after every click); after Z the consonants are all on the board and a second click on O
# completes the answer. I and U are the only wrong letters, so every game is won.
set -eu
dir=$1
games=${2:-20}
printf 'Sessio\r\nABC\200DEFGHJKLMN\245OPQRSTVWXYZ\r\nx\r\n' > "$dir/SESSIO.TVK"
{
  g=1
  while [ "$g" -le "$games" ]; do
    echo "# game $g"
    echo "wait 1500"; echo "key 13"; echo "wait 500"       # the title screen, then a key
    for y in 407 452; do                                   # the two rows of letter keys
      c=0
      while [ $c -lt 14 ]; do echo "click $((27 + 45 * c)) $y"; echo "key 83"; echo "wait 2500"; c=$((c + 1)); done
    done
    echo "click 117 452"; echo "wait 2500"                 # O again: the answer is complete
    echo "key 13"; echo "wait 3000"                        # the end panel
    echo "key 13"; echo "wait 3000"                        # the name entry, when the score entered
    if [ "$g" -eq "$games" ]; then echo "click 595 451"; else echo "click 522 451"; fi  # NO, SI
    echo "wait 1000"
    g=$((g + 1))
  done
  echo "wait 2000"                                         # the closing screen
  echo "key 13"                                            # its key ends the program
} > "$dir/script.txt"
