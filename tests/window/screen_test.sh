#!/bin/sh
# The window on a 1366 x 768 display, bare and under a window manager (openbox): the 4:3 picture
# fills any window size it is given, full screen (Alt+Enter) fills the display's height, and a
# second Alt+Enter brings the window back with its picture. With no sound device the game plays
# silent and says so on one line. Checked by screenshots of the display.
# Usage: screen_test.sh QUILM_BINARY
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
xvfb=""
wm=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL ($mode): $*"; [ -f "$work/root.png" ] && kept=$(mktemp -d) && cp "$work/root.png" "$kept/" && echo "the screen is kept in $kept"; exit 1; }
for tool in Xvfb xdotool xwininfo import convert openbox; do
  command -v $tool >/dev/null 2>&1 || { mode=set-up; fail "$tool is missing (scripts/deps.sh test installs it)"; }
done
printf 'Prova\r\nA\r\nLa primera lletra\r\n' > "$work/0PROVA.TVK"
. "$(dirname "$0")/display.sh"

# The colour of display pixel (x, y) in the last screenshot, as "r g b".
colour() {
  convert "$work/root.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}
# The title screen seen in the area (ax, ay, aw, ah) of the display: its red frame at the area's
# left edge, black beside the area, a light grey key face where picture pixel (20, 420) falls.
title_in() {
  import -window root "$work/root.png"
  set -- $(colour $(($1 + $3 / 1280)) $(($2 + $4 / 2))) ; [ "$1" -gt 100 ] && [ "$2" -lt 40 ] || fail "$what: no red frame at the left edge ($*)"
  set -- $area
  if [ "$1" -gt 2 ]; then
    set -- $(colour $(($1 - 2)) $(($2 + $4 / 2))) ; [ "$1$2$3" = 000 ] || fail "$what: the bar beside the picture is not black ($*)"
  fi
  set -- $area
  set -- $(colour $(($1 + (20 * $3 + $3 / 2) / 640)) $(($2 + (420 * $4 + $4 / 2) / 480)))
  [ "$1" -gt 120 ] && [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] || fail "$what: no grey key face ($*)"
  echo "ok ($mode): $what"
}
# The largest 4:3 area of a window at (x, y) of w x h.
area_of() {
  if [ $(($3 * 3)) -le $(($4 * 4)) ]; then aw=$3; ah=$(($3 * 3 / 4)); else ah=$4; aw=$(($4 * 4 / 3)); fi
  area="$(($1 + ($3 - aw) / 2)) $(($2 + ($4 - ah) / 2)) $aw $ah"
}
window_area() {  # where the window's inside is on the display, decorations left out
  xwininfo -id "$win" > "$work/info.txt"
  area_of $(awk -F: '/Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2} /Width/ {w=$2} /Height/ {h=$2}
                     END {print x, y, w, h}' "$work/info.txt")
}

for mode in bare openbox; do
  start_display 1366x768
  if [ $mode = openbox ]; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
  fi
  # ALSA and no sound card: the game plays silent.
  (cd "$work" && SDL_AUDIODRIVER=alsa exec "$bin") >"$work/out.txt" 2>"$work/err.txt" &
  game=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name LETRAS | head -n 1)
  [ -n "$win" ] || fail "no window"
  xprop -id "$win" WM_CLASS | grep -q '"org.quilm.quilm"' || fail "window class: $(xprop -id "$win" WM_CLASS)"
  sleep 3

  what="the window as it opens"
  window_area; title_in $area
  xdotool windowsize --sync "$win" 1000 700 2>/dev/null || xdotool windowsize "$win" 1000 700
  sleep 1
  what="the window at 1000 x 700"
  window_area; title_in $area
  [ "$(echo $area | cut -d' ' -f4)" = 700 ] || fail "$what: the picture is not 700 high ($area)"

  xdotool key --window "$win" alt+Return
  sleep 1.5
  what="full screen"
  area_of 0 0 1366 768; title_in $area
  xdotool key --window "$win" alt+Return
  sleep 1.5
  what="back in the window"
  window_area
  [ "$(echo $area | cut -d' ' -f4)" -lt 768 ] || fail "$what: still full screen ($area)"
  title_in $area

  # A game, and a right letter's tune that no device plays.
  xdotool key --window "$win" Return
  sleep 2
  window_area
  set -- $area
  xdotool mousemove $(($1 + (27 * $3 + $3 / 2) / 640)) $(($2 + (407 * $4 + $4 / 2) / 480))
  sleep 0.2
  xdotool mousedown 1; sleep 0.15; xdotool mouseup 1
  sleep 2
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
  lines=$(wc -l < "$work/err.txt")
  [ "$lines" -le 1 ] || fail "stderr has $lines lines: $(head -c 300 "$work/err.txt")"
  if ! grep -q "no sound device" "$work/err.txt" && [ -z "$(aplay -l 2>/dev/null | grep card)" ]; then
    fail "no word of the missing sound device"
  fi
  echo "ok ($mode): no sound device: $(cat "$work/err.txt")"
  [ -n "$wm" ] && { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; wm=""; }
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
echo "1 passed, 0 failed"
