#!/bin/sh
# With no display the window cannot be opened: the Catalan screen of code 4 on the terminal,
# status 1, and no wait for a key since there is no window and no terminal to give one.
set -u
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QUILM_SCRIPT SDL_VIDEODRIVER= timeout 20 "$1" CAT </dev/null 2>/dev/null)
status=$?
fail() { echo "FAIL: $*"; printf '%s\n' "$out"; exit 1; }
[ $status -eq 1 ] || fail "status $status, expected 1"
printf '%s\n' "$out" | grep -q "A T E N C I O$" || fail "no Catalan heading"
printf '%s\n' "$out" | grep -q "El seu ordinador no disposa de un monitor en color VGA, aquest requisit és" || fail "no code 4 text"
printf '%s\n' "$out" | grep -q "Premeu qualsevol tecla per sortir al DOS" || fail "no key prompt"
echo "1 passed, 0 failed"
