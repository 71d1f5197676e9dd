#!/bin/sh
# Spoken play on the desktop: the game in a real window (Xvfb) speaks through a speech-dispatcher
# of the test's own (private configuration, socket and log, espeak-ng as its voice, no sound
# device: ALSA's null sink), and the dispatcher's log shows the game's texts arriving in the game's language,
# the answers to keys pressed during a tune in order with no cancel among them. With no speech service the game says so on one line and plays on.
# Skipped (77) only when speech-dispatcher cannot run here at all.
# Usage: speech_test.sh QUILM_BINARY
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
xvfb=""
game=""
sd=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  # A dispatcher stuck on its sound output does not heed SIGTERM.
  [ -n "$sd" ] && { kill "$sd" 2>/dev/null; sleep 0.2; kill -9 "$sd" 2>/dev/null; } || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/log/speech-dispatcher.log" ] && grep -a "DATA:\|CANCEL\|LANGUAGE" "$work/log/speech-dispatcher.log" | tail -n 20
  [ -f "$work/err.txt" ] && cat -A "$work/err.txt"
  [ -f "$log" ] && kept=$(mktemp -d) && cp "$log" "$kept/" && echo "the speech log is kept in $kept"
  exit 1
}
skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh test installs it)"
done
command -v speech-dispatcher >/dev/null 2>&1 || skip "speech-dispatcher is not installed"
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || skip "speech-dispatcher has no espeak-ng module"

# The dispatcher: its own configuration (the system's modules), socket, runtime folder and log.
mkdir -p "$work/conf" "$work/log" "$work/run" "$work/game"
cp -r /etc/speech-dispatcher/. "$work/conf/"
cat >"$work/conf/speechd.conf" <<CONF
LogLevel 5
LogDir "$work/log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
DefaultModule espeak-ng
DefaultLanguage "es"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
CONF
export XDG_RUNTIME_DIR="$work/run"
speech-dispatcher -s -t 0 -C "$work/conf" -L "$work/log" -c unix_socket -S "$work/sd.sock" \
  >"$work/sd.out" 2>&1 &
sd=$!
i=0
until [ -S "$work/sd.sock" ]; do
  kill -0 "$sd" 2>/dev/null || skip "speech-dispatcher cannot run here: $(tail -n 1 "$work/sd.out")"
  i=$((i + 1)); [ $i -gt 100 ] && skip "speech-dispatcher made no socket"
  sleep 0.1
done
log=$work/log/speech-dispatcher.log
# The lines of the log that carry the texts a client sent, one a line.
said() { grep -a "DATA:|" "$log" | sed 's/.*DATA:|//'; }
# Waits up to 15 s for a text to have been sent.
wait_said() {
  i=0
  until said | grep -qF -- "$1"; do
    i=$((i + 1)); [ $i -gt 150 ] && fail "not said: $1"
    sleep 0.1
  done
}

. "$(dirname "$0")/display.sh"
start_display 800x600
# A theme whose answer is "PA".
printf 'Prova\r\nPA\r\nEl que es menja\r\n' >"$work/game/0PROVA.TVK"
cd "$work/game"

SPEECHD_ADDRESS="unix_socket:$work/sd.sock" SDL_AUDIODRIVER=dummy "$bin" CAT --speak >"$work/out.txt" 2>"$work/err.txt" &
game=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name LLETRES | head -n 1)
[ -n "$win" ] || fail "no window"
wait_said "Lletres, el joc del penjat. Tria un tema"
wait_said "Tema 1 de 1: 0prova. Prova"
echo "ok: the title screen is heard"
grep -aq "SET SELF LANGUAGE ca" "$log" || fail "the language was not set to Catalan"
xdotool key --window "$win" Return
wait_said "Endevina una paraula de 2 lletres."
# A right letter (its tune plays for 2 s), then F3, F4 and F5 300 ms apart while it plays.
xdotool key --window "$win" p
wait_said "La pe hi és una vegada."
xdotool key --window "$win" --delay 300 F3 F4 F5
wait_said "Lletres provades: pe."
wait_said "Tens "
echo "ok: a game is heard, in Catalan"
# The answers to the keys in order, each handed to the voice in its turn, and no cancel among them.
# (the points are counted up meanwhile: their number is the one of the moment)
said | grep -a "^Lletres provades\|^Cercle: \|^Tens " | tr -d '\r' | sed 's/^Tens [0-9]*/Tens N/' | tr '\n' '|' >"$work/order.txt"
[ "$(cat "$work/order.txt")" = "Lletres provades: pe.|Cercle: 10 de 10. El temps corre normal.|Tens N punts.|" ] ||
  fail "the answers out of order: $(cat "$work/order.txt")"
grep -an "DATA:|Lletres provades\|DATA:|Tens \|CANCEL" "$log" | sed -n '/Lletres provades/,/DATA:|Tens /p' >"$work/between.txt"
grep -aq "CANCEL" "$work/between.txt" && fail "a cancel among the answers: $(cat "$work/between.txt")"
grep -aq "Command sent to output module: |.*Tens [0-9]* punts" "$log" || fail "the answers did not reach espeak-ng"
echo "ok: the answers to the keys are said in order, none cut, and reach the voice"
[ -s "$work/err.txt" ] && fail "stderr: $(cat "$work/err.txt")"
kill "$game"
wait "$game" 2>/dev/null || true
game=""

# No service (none running, and this account's settings forbid starting one): one line says so,
# and the game plays on.
kill "$sd"
wait "$sd" 2>/dev/null || true
sd=""
mkdir -p "$work/noconf/speech-dispatcher" "$work/norun"
echo "DisableAutoSpawn" >"$work/noconf/speech-dispatcher/speechd.conf"
XDG_CONFIG_HOME="$work/noconf" XDG_RUNTIME_DIR="$work/norun" SPEECHD_ADDRESS="unix_socket:$work/none.sock" \
  SDL_AUDIODRIVER=dummy "$bin" --speak >"$work/out.txt" 2>"$work/err.txt" &
game=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name LETRAS | head -n 1)
[ -n "$win" ] || fail "no window without a speech service"
i=0
until [ -s "$work/err.txt" ]; do i=$((i + 1)); [ $i -gt 100 ] && fail "nothing said of the missing service"; sleep 0.1; done
xdotool key --window "$win" Right Return a F2
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game stopped without a speech service"
# (speech-dispatcher, started by libspeechd and refusing, leaves a blank line of its own)
[ "$(grep -c . "$work/err.txt")" -eq 1 ] || fail "not one line on stderr"
grep -q "^quilm: no speech service: " "$work/err.txt" || fail "stderr: $(cat "$work/err.txt")"
echo "ok: without a speech service, one line: $(cat "$work/err.txt")"
