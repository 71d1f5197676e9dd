#!/bin/sh
# Makes the program's icons in data/icons/ from their sources there: the small sizes (16, 24 and
# 32 px) from pixel maps drawn at their size (quilm-N.xpm, text that any editor changes pixel by
# pixel), the large ones (48 to 256 px) from the scalable drawing quilm.svg; and web/favicon.png,
# the page's icon (the 32 px one). The PNGs are committed: run this after changing a source.
# Needs ImageMagick and rsvg-convert (Debian's imagemagick and librsvg2-bin).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
icons=$root/data/icons
for n in 16 24 32; do
  convert "$icons/quilm-$n.xpm" -strip "PNG32:$icons/quilm-$n.png"
done
for n in 48 64 128 256; do
  rsvg-convert -w "$n" -h "$n" "$icons/quilm.svg" -o "$icons/quilm-$n.png"
done
cp "$icons/quilm-32.png" "$root/web/favicon.png"
