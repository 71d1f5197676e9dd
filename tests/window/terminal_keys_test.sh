#!/bin/sh
# With no display but a terminal, the screen of code 4 waits for a key typed there: any key ends
# the program with status 1, and Ctrl+C (which the raw terminal hands over as a byte) ends it by
# the signal, status 130, as it would have. Run under script(1) for a terminal of its own.
# Usage: terminal_keys_test.sh QUILM_BINARY
set -u
program=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
passed=0
failed=0
# typed WHAT BYTES STATUS: BYTES (printf's form) typed a second after the start, once the
# terminal is raw, must end the program with STATUS.
typed() {
  rc=0
  (sleep 1; printf "$2"; sleep 2) |
    env -u DISPLAY -u WAYLAND_DISPLAY -u QUILM_SCRIPT -u XDG_RUNTIME_DIR SDL_VIDEODRIVER= \
      timeout 20 script -qec "'$program' CAT" /dev/null >"$top/out" 2>&1 || rc=$?
  if [ "$rc" -eq "$3" ] && grep -q "Premeu qualsevol tecla per sortir al DOS" "$top/out"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $1: status $rc, expected $3"
    failed=$((failed + 1))
  fi
}
typed "a letter" 'x' 1
typed "Enter" '\r' 1
typed "Escape alone" '\033' 1
typed "an arrow" '\033[A' 1
typed "Ctrl+C" '\003' 130
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
