#!/bin/sh
# The installed command quilm in a real window picks the player's language: under a Catalan
# desktop's locale, a Castilian one, and with the word ca under the Castilian one, the window is
# titled in that language and its title screen shows that language's first shipped theme: its
# description and chooser, held pixel for pixel against the headless program's picture of the
# same themes (the lettering only: the screen's blue ground is drawn at random).
# Usage: language_test.sh BUILD_DIR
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
for tool in Xvfb xdotool xwininfo import convert compare; do
  command -v $tool >/dev/null 2>&1 || fail "$tool is missing (scripts/deps.sh test installs it)"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
program=$work/prefix/libexec/quilm/quilm
shipped=$work/prefix/share/quilm/themes

# Each language's title screen as the headless program draws it in a folder of its shipped themes.
printf 'wait 6000\nshot title.png\n' >"$work/title.txt"
for l in ca es; do
  mkdir "$work/ref-$l"
  cp "$shipped/$l"/*.TVK "$work/ref-$l/"
  word=; [ $l = ca ] && word=CAT
  (cd "$work/ref-$l" && QUILM_SCRIPT="$work/title.txt" "$program" $word >/dev/null 2>&1) || :
  [ -s "$work/ref-$l/title.png" ] || fail "no headless title screen of $l"
done
# The lettering of the theme's description and the chooser (x 160 to 480, y 135 to 210), where
# the red component is high (the ground is blue).
lettering() { convert "$1" -crop 320x75+160+135 +repage -channel R -separate -threshold 50% "$2"; }
differ() { compare -metric AE "$1" "$2" null: 2>&1 || :; }
for l in ca es; do lettering "$work/ref-$l/title.png" "$work/ref-$l/lettering.png"; done
apart=$(differ "$work/ref-ca/lettering.png" "$work/ref-es/lettering.png")
[ "$apart" -gt 500 ] || fail "the two languages' title screens differ in $apart pixels only"

. "$(dirname "$0")/display.sh"
start_display 1280x960

n=0
while read -r lang title want args; do
  n=$((n + 1))
  # A new player: no folder yet, so the launcher makes it and copies the shipped themes.
  # shellcheck disable=SC2086
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$lang" HOME="$work/home$n" XDG_DATA_HOME= XDG_CONFIG_HOME= \
    SDL_AUDIODRIVER=dummy "$work/prefix/bin/quilm" $args >"$work/out$n.txt" 2>&1 &
  game=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  [ -n "$win" ] || fail "$lang quilm $args: no window titled $title"
  sleep 6
  # The window's inside, its 4:3 picture brought back to the game's 640 x 480.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then w=$((HEIGHT * 4 / 3)) h=$HEIGHT; else w=$WIDTH h=$((WIDTH * 3 / 4)); fi
  import -window "$win" "$work/window.png"
  convert "$work/window.png" -crop "${w}x$h+$(((WIDTH - w) / 2))+$(((HEIGHT - h) / 2))" +repage \
    -sample 640x480! "$work/seen$n.png"
  lettering "$work/seen$n.png" "$work/seen$n-lettering.png"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
  near=$(differ "$work/seen$n-lettering.png" "$work/ref-$want/lettering.png")
  [ "$near" = 0 ] || fail "LANG=$lang quilm $args: the title screen is not $want's first theme ($near pixels differ)"
  echo "ok: LANG=$lang quilm $args: $title, on $want's first theme"
done <<'EOF'
ca_ES.UTF-8 LLETRES ca
es_ES.UTF-8 LETRAS es
es_ES.UTF-8 LLETRES ca ca
EOF
echo "1 passed, 0 failed"
