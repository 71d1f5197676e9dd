#!/bin/sh
# Makes the pictures in docs/shots from replays of the real program, so they stay true.
# Usage: scripts/shots.sh [build dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
out=$root/docs/shots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp "$root/themes/es/ANIMALES.TVK" "$root/themes/es/PAISES.TVK" "$root/themes/es/COMIDA.TVK" "$work/"
cd "$work"
# A hall of fame with some players in it (names 24 characters, scores 3).
printf '%-24s%3s' "Marta" 512 "Jordi" 468 "$(printf 'I\244aki')" 455 "Pau" 431 "Elena" 407 \
  "Andreu" 388 "Carmen" 352 "$(printf 'Bego\244a')" 301 "Montse" 276 "Xavi" 240 > LETRAS

key() { echo "click $((27 + 45 * $2)) $((407 + 45 * $1))"; echo "wait 2500"; }

# The title screen, a game in progress, its end panel, the hall of fame with a name typed.
{
  echo "wait 1500"; echo "shot $out/title.png"
  echo "key 13"; echo "wait 1000"
  key 0 0; key 0 4; key 1 5; key 1 7; key 0 5
  echo "click 72 340"; echo "wait 20000"; echo "shot $out/game.png"
  key 1 3; key 1 6; key 0 11; key 1 13; key 1 12; key 1 4; key 0 8; key 0 2; key 0 12; key 1 0
  echo "wait 2000"; echo "shot $out/endgame.png"
  echo "key 13"; echo "wait 4000"
  echo "type Quilm"; echo "wait 1000"; echo "key 13"; echo "wait 1000"
  echo "shot $out/halloffame.png"
} > shots.txt
QUILM_SCRIPT=shots.txt QUILM_EPOCH=946684800 "$bin" >/dev/null 2>&1 || true

# The closing screen in both languages: Escape during a game, then A.
for lang in CAS CAT; do
  printf 'wait 1500\nkey 13\nwait 1000\nkey 27\nwait 1000\nkey 65\nwait 1500\nshot %s\n' \
    "$out/closing-$(echo $lang | tr A-Z a-z).png" > closing.txt
  QUILM_SCRIPT=closing.txt "$bin" $lang >/dev/null 2>&1 || true
done
ls -l "$out"
