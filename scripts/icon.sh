#!/bin/sh
# Makes data/quilm.png, the program's icon, from the game's own screen: the penalty disc and a
# letter key of a game in progress (docs/shots/game.png, made by scripts/shots.sh).
# Needs ImageMagick.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
shot=$root/docs/shots/game.png
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert "$shot" -crop 208x128+6+6 +repage -resize 128x128 -background none -gravity center \
  -extent 128x128 "$tmp/disc.png"
convert "$shot" -crop 47x47+49+429 +repage -resize 56x56 "$tmp/key.png"
convert "$tmp/disc.png" "$tmp/key.png" -gravity southeast -geometry +2+2 -composite "$root/data/quilm.png"
