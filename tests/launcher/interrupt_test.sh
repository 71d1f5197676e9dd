#!/bin/sh
# Ctrl+C ends the program and the launcher by the signal (a shell's status 130), as a caller
# expects of a command: the program on its title screen (SDL's window of no display), and the
# launcher while it waits for the game on a theme file it opened, leaving no folder of its own.
# Usage: interrupt_test.sh QUILM_BINARY CMAKE SOURCE_DIR
set -eu
program=$1
cmake=$2
src=$3
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
passed=0
failed=0
check() {  # check WHAT COMMAND...: one case
  what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}
# interrupted COMMAND...: runs it in a process group of its own with Ctrl+C's signal at its
# default (a background job's is ignored), sends SIGINT to the group a second later as a
# terminal's Ctrl+C does, and prints the status it ended with.
interrupted() {
  perl -e '$SIG{INT} = "DEFAULT"; setpgrp(0, 0); exec @ARGV or exit 126' "$@" &
  pid=$!
  sleep 1
  kill -INT -- "-$pid" 2>/dev/null || kill -INT "$pid"
  rc=0
  wait "$pid" || rc=$?
  echo "$rc"
}

# The program, waiting on its title screen.
mkdir "$top/replay"
printf 'Prova\r\nA\r\n\r\n' >"$top/replay/PROVA.TVK"
rc=$(cd "$top/replay" && interrupted env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy \
  SDL_AUDIODRIVER=dummy "$program" CAT)
check "the program: ended by SIGINT, status 130 (it was $rc)" [ "$rc" -eq 130 ]

# The launcher, waiting for a game (a stand-in that sleeps) on a theme file opened.
mkdir -p "$top/bin" "$top/themes/ca" "$top/themes/es" "$top/tmp" "$top/home"
printf '#!/bin/sh\nexec sleep 30\n' >"$top/bin/quilm"
printf '#!/bin/sh\nexit 0\n' >"$top/bin/quilm-theme"
chmod 755 "$top/bin/quilm" "$top/bin/quilm-theme"
"$cmake" -DQUILM_LAUNCHER_OUT="$top/bin/quilm-play" -DQUILM_LAUNCHER_THEMES="$top/themes" \
  -P "$src/data/quilm-play.cmake"
rc=$(TMPDIR="$top/tmp" HOME="$top/home" XDG_DATA_HOME= XDG_CONFIG_HOME= interrupted "$top/bin/quilm-play" "$top/replay/PROVA.TVK" 2>/dev/null)
check "the launcher: ended by SIGINT, status 130 (it was $rc)" [ "$rc" -eq 130 ]
check "the launcher: the folder it played in is gone" [ -z "$(ls -A "$top/tmp")" ]
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
