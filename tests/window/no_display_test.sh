#!/bin/sh
# With no display the window cannot be opened: the Catalan screen of code 4 on the terminal,
# status 1, and no wait for a key since there is no window and no terminal to give one.
set -u
err=$(mktemp)
trap 'rm -f "$err"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QUILM_SCRIPT -u XDG_RUNTIME_DIR SDL_VIDEODRIVER= timeout 20 "$1" CAT </dev/null 2>"$err")
status=$?
fail() { echo "FAIL: $*"; printf '%s\n' "$out"; exit 1; }
[ $status -eq 1 ] || fail "status $status, expected 1"
printf '%s\n' "$out" | grep -q "A T E N C I O$" || fail "no Catalan heading"
printf '%s\n' "$out" | grep -q "El seu ordinador no disposa de un monitor en color VGA, aquest requisit és" || fail "no code 4 text"
printf '%s\n' "$out" | grep -q "Premeu qualsevol tecla per sortir al DOS" || fail "no key prompt"
# One line on stderr says what is missing, and nothing else is said there.
[ "$(cat "$err")" = "quilm: no display: DISPLAY is not set" ] || { cat "$err"; fail "stderr is not the one line"; }
echo "1 passed, 0 failed"
