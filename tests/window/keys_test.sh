#!/bin/sh
# The keys of the window as the game reads them, with Num Lock off and on: each function, cursor
# and editing key pressed in a game gives its PC codes, as the recorded session shows them.
# (The keypad's own keys are left out: xdotool changes Num Lock itself to type them.)
# Usage: keys_test.sh QUILM_BINARY
set -eu
program=$1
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
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh test installs it)"
done
. "$(dirname "$0")/display.sh"
start_display 800x600

# Each key and the codes it gives.
keys="F1:0_59 F2:0_60 F3:0_61 F4:0_62 F5:0_63 F6:0_64 F7:0_65 F8:0_66 F9:0_67 F10:0_68 F11:0_133
F12:0_134 Home:0_71 Up:0_72 Prior:0_73 Left:0_75 Right:0_77 End:0_79 Down:0_80 Next:0_81
Insert:0_82 Delete:0_83 BackSpace:8 Tab:9 a:97 A:65 1:49 space:32"
names=$(for k in $keys; do printf '%s ' "${k%%:*}"; done)
expected=$(for k in $keys; do echo "${k#*:}" | tr _ '\n'; done)

cd "$work"
printf 'Prova\r\nA\r\nLa primera lletra\r\n' >PROVA.TVK
QUILM_RECORD="$work/recorded.txt" SDL_AUDIODRIVER=dummy "$program" CAT >"$work/out.txt" 2>&1 &
game=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name LLETRES | head -n 1)
[ -n "$win" ] || fail "no window"
sleep 2
xdotool key --window "$win" Return   # the game starts: its keys are read from here on
sleep 1.5
xdotool key --window "$win" --delay 60 $names
xdotool key --window "$win" Num_Lock
xdotool key --window "$win" --delay 60 $names
xdotool key --window "$win" Num_Lock
sleep 0.5
kill -TERM "$game"
wait "$game" 2>/dev/null || true
game=""
# The codes in the order they came (a line of the recording may hold several).
got=$(sed -n 's/^key //p' "$work/recorded.txt" | tr ' ' '\n')
want=$(printf '13\n%s\n%s' "$expected" "$expected")
if [ "$got" != "$want" ]; then
  printf '%s\n' "$want" >"$work/want"
  printf '%s\n' "$got" >"$work/got"
  diff "$work/want" "$work/got" || true
  fail "the recorded keys are not the keys pressed"
fi
echo "ok: $(echo $names | wc -w) keys give their codes with Num Lock off and on"
