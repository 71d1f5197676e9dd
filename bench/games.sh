# The won game that the soak and the bench session replay (sourced). The theme has one answer:
# every consonant with A, E and O, the clue "x". Each game clicks the 28 letter keys in order; O
# comes while consonants are hidden and brings up the vowel notice (closed by the S that follows
# every click); after Z the consonants are all on the board and a second click on O completes the
# answer. I and U are the only wrong letters, so every game is won.

# won_theme FILE DESCRIPTION: the theme file.
won_theme() { printf '%s\r\nABC\200DEFGHJKLMN\245OPQRSTVWXYZ\r\nx\r\n' "$2" > "$1"; }

# won_games N [K]: the moves of N games; the run ends on the title screen of the next game. Given
# K, game K ends with NO, which goes to the closing screen with the rest unplayed.
won_games() {
  g=1
  while [ "$g" -le "$1" ]; do
    echo "wait 1500"; echo "key 13"; echo "wait 500"       # the title screen, then a key
    for y in 407 452; do                                   # the two rows of letter keys
      c=0
      while [ $c -lt 14 ]; do echo "click $((27 + 45 * c)) $y"; echo "key 83"; echo "wait 2500"; c=$((c + 1)); done
    done
    echo "click 117 452"; echo "wait 2500"                 # O again: the answer is complete
    echo "key 13"; echo "wait 3000"                        # the end panel
    echo "key 13"; echo "wait 3000"                        # the name entry, when the score entered
    if [ "$g" -eq "${2:-0}" ]; then echo "click 595 451"; else echo "click 522 451"; fi  # NO, SI
    echo "wait 1000"
    g=$((g + 1))
  done
}
