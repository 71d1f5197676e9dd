#!/bin/sh
# The installed program in a real window: under Xvfb, with the window backend and the dummy
# audio driver, driven with xdotool, checked by screenshots of the X display.
# Usage: window_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

for tool in Xvfb xdotool import convert; do
  command -v $tool >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh test installs it)"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null

. "$(dirname "$0")/display.sh"
start_display 1600x1200

# The player's Catalan folder, with a theme that sorts first and whose answer is "A".
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME/quilm/ca"
printf 'Prova\r\nA\r\nLa primera lletra\r\n' > "$XDG_DATA_HOME/quilm/ca/0PROVA.TVK"

# A desktop's UTF-8 locale, whose dead keys the program types with its own short Compose table.
LANG=C.UTF-8 LC_ALL= LC_CTYPE= QUILM_RECORD="$work/recorded.txt" QUILM_LAST_FRAME="$work/window-frame.png" \
  SDL_AUDIODRIVER=dummy "$work/prefix/bin/quilm" CAT >"$work/out.txt" 2>&1 &
game=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name LLETRES | head -n 1)
[ -n "$win" ] || fail "no window"
# Titled in its language, and of the class its desktop entry names.
xprop -id "$win" WM_CLASS | grep -q '"org.quilm.quilm"' || fail "window class: $(xprop -id "$win" WM_CLASS)"
grep -q '^StartupWMClass=org.quilm.quilm$' "$work/prefix/share/applications/org.quilm.quilm.desktop" ||
  fail "the desktop entry names another class"
xprop -id "$win" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the window has no icon of the game's"
echo "ok: the window is LLETRES, of class org.quilm.quilm, with the game's icon"

# Screen pixel (x, y) of the 640 x 480 game screen, as the window shows it.
geom() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
shot() { import -window "$win" "$work/$1.png"; }
pixel() {  # shot x y -> "r g b" of the screen pixel (x, y), rows = the mode's rows
  geom
  rows=${4:-480}
  scale_w=$WIDTH; scale_h=$HEIGHT
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then scale_w=$((HEIGHT * 4 / 3)); else scale_h=$((WIDTH * 3 / 4)); fi
  px=$(( (WIDTH - scale_w) / 2 + ($2 * scale_w + scale_w / 2) / 640 ))
  py=$(( (HEIGHT - scale_h) / 2 + ($3 * scale_h + scale_h / 2) / rows ))
  convert "$work/$1.png" -format "%[fx:int(255*p{$px,$py}.r)] %[fx:int(255*p{$px,$py}.g)] %[fx:int(255*p{$px,$py}.b)]" info:
}
click() {  # screen x y
  geom
  scale_w=$WIDTH; scale_h=$HEIGHT
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then scale_w=$((HEIGHT * 4 / 3)); else scale_h=$((WIDTH * 3 / 4)); fi
  xdotool mousemove --window "$win" $(( (WIDTH - scale_w) / 2 + ($1 * scale_w + scale_w / 2) / 640 )) \
    $(( (HEIGHT - scale_h) / 2 + ($2 * scale_h + scale_h / 2) / 480 ))
  sleep 0.1
  xdotool mousedown 1; sleep 0.15; xdotool mouseup 1
}
expect() {  # what "r g b" test
  what=$1; cond=$3
  set -- $2
  r=$1; g=$2; b=$3
  eval "[ $cond ]" || fail "$what: got $r $g $b"
  echo "ok: $what ($r $g $b)"
}

sleep 4   # long enough for the waiting title screen to go idle: the key below must wake it
shot title
expect "title screen: a key face is light grey" "$(pixel title 20 420)" '$r -gt 120 -a $r -eq $g -a $g -eq $b'
expect "title screen: the frame is red" "$(pixel title 0 240)" '$r -gt 100 -a $g -lt 40'
expect "title screen: the key box is blue" "$(pixel title 510 325)" '$b -gt 100 -a $r -lt 60'

xdotool key --window "$win" Return
sleep 1.5
# Escape asks; C goes back to the game.
xdotool key --window "$win" Escape
sleep 1
shot dialog
expect "the Escape dialog's box is blue" "$(pixel dialog 320 210)" '$b -gt 80 -a $r -lt 60 -a $g -lt 60'
xdotool key --window "$win" c
sleep 1
click 27 407
sleep 4
shot letter
# The revealed A: colour 12 somewhere over its dash (x 309..329, letters above y 230).
found=no
for y in 205 210 215 220 225; do
  for x in 312 315 317 319 321 323 326; do
    set -- $(pixel letter $x $y)
    if [ "$1" -gt 150 ] && [ "$2" -lt 60 ] && [ "$3" -lt 60 ]; then found=yes; fi
  done
done
[ $found = yes ] || fail "no revealed letter on the board"
echo "ok: the letter A is on the board"

xdotool key --window "$win" Return   # the end-of-game panel
sleep 5                              # the end tune, then the scroll and the name field
xdotool type --window "$win" --delay 80 "Quim"
xdotool key --window "$win" --delay 80 dead_tilde n   # a dead key: the name field takes ñ
xdotool key --window "$win" Return
sleep 1
shot halloffame
expect "hall of fame: the paper is white" "$(pixel halloffame 300 350)" '$r -gt 200 -a $g -gt 200 -a $b -gt 200'
grep -q "Quim" "$XDG_DATA_HOME/quilm/LETRAS" || fail "the name is not in LETRAS"
LC_ALL=C grep -q "$(printf 'Quim\244')" "$XDG_DATA_HOME/quilm/LETRAS" || fail "the dead key did not type ñ"
echo "ok: LETRAS holds the name"

click 595 451    # NO: the closing screen
sleep 1.5
shot closing
expect "closing screen: light blue background" "$(pixel closing 5 5 350)" '$b -gt 150 -a $r -lt 120'
xdotool key --window "$win" space
i=0
while kill -0 "$game" 2>/dev/null; do i=$((i + 1)); [ $i -gt 50 ] && fail "the program did not end"; sleep 0.1; done
status=0
wait "$game" || status=$?
game=""
[ $status -eq 1 ] || fail "exit status $status, expected 1"
echo "ok: ended with status 1"

# The recorded session, replayed headless, plays the same game to the same end.
mkdir "$work/replay"
cp "$XDG_DATA_HOME/quilm/ca/0PROVA.TVK" "$work/replay/"
status=0
epoch=$(sed -n '1s/.*QUILM_EPOCH=\([0-9]*\).*/\1/p' "$work/recorded.txt")
[ -n "$epoch" ] || fail "the recording does not say its epoch"
(cd "$work/replay" && QUILM_SCRIPT="$work/recorded.txt" QUILM_EPOCH=$epoch QUILM_LAST_FRAME="$work/replay-frame.png" \
  "$work/prefix/bin/quilm" CAT >/dev/null 2>&1) || status=$?
[ $status -eq 1 ] || fail "the replay of the recording ended with status $status, expected 1"
grep -q "Quim" "$work/replay/LETRAS" || fail "the replay of the recording did not type the name"
echo "ok: the recorded session replays to the same end"
# The window and the replay showed the same last frame, pixel for pixel.
[ -s "$work/window-frame.png" ] || fail "the window wrote no last frame"
diff=$(compare -metric AE "$work/window-frame.png" "$work/replay-frame.png" null: 2>&1 || true)
[ "$diff" = 0 ] || { kept=$(mktemp -d); cp "$work/window-frame.png" "$work/replay-frame.png" "$work/recorded.txt" "$kept/" 2>/dev/null; fail "the last frames differ in $diff pixels (kept in $kept)"; }
echo "ok: the window's last frame and the replay's are the same"
echo "1 passed, 0 failed"
