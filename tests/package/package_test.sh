#!/bin/sh
# The Debian package, end to end: built by dpkg-buildpackage from a copy of the sources (the
# work tree and its build/ stay as they are), checked by lintian (no error, no warning), its
# relations, installed with apt-get; the installed command plays a replay where it is started,
# a theme file is of the game's type and opens in the game, a member of the game's own group
# quilm plays on the shared table in its own folder, the shared folder is root:quilm 2775; then
# the package is removed and purged, the shared folder and the group go with the purge, and the
# player plays on its own table again.
# Installs what it needs with apt-get when it is missing. Needs root (status 77, skipped,
# otherwise). Usage: package_test.sh [SOURCE_DIR]
set -eu
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d /tmp/quilm-package.XXXXXX)
chmod 755 "$work"
player=quilmpkg$$
cleanup() {
  dpkg -s quilm >/dev/null 2>&1 && apt-get purge -y -qq quilm >/dev/null 2>&1 || :
  userdel -r "$player" >/dev/null 2>&1 || :
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
check() {  # check WHAT COMMAND...: one case
  what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

# --- The tools and the build dependencies ------------------------------------------------
tools="build-essential debhelper dpkg-dev fakeroot lintian xdg-utils libfile-mimeinfo-perl desktop-file-utils shared-mime-info"
missing=""
for p in $tools; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ] || ! (cd "$src" && dpkg-checkbuilddeps >/dev/null 2>&1); then
  echo "Installing:$missing and the build dependencies of debian/control"
  apt-get update -qq
  # shellcheck disable=SC2086
  [ -z "$missing" ] || apt-get install -y -qq --no-install-recommends $missing </dev/null
  apt-get build-dep -y -qq --no-install-recommends "$src" </dev/null
fi

# --- The package, built from a copy of the sources ---------------------------------------
mkdir "$work/quilm"
(cd "$src" && tar --exclude='./build*' --exclude=./.git --exclude='*/node_modules' --exclude=./LETRAS -cf - .) |
  (cd "$work/quilm" && tar -xf -)
if ! (cd "$work/quilm" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 </dev/null; then
  tail -n 60 "$work/build.log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi
deb=$(ls "$work"/quilm_*.deb)
# Its relations: the libraries it is linked to from their shlibs, none named by hand; what
# spoken play wants and the libraries opened when first needed, recommended; the vocabularies
# suggested.
field() { dpkg-deb -f "$deb" "$1" | tr -d '\n'; }
echo "Depends: $(field Depends)"
echo "Recommends: $(field Recommends)"
has() { printf '%s' "$1" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$2\( \|$\)"; }
check "Depends names libSDL2 (from shlibs)" has "$(field Depends)" libsdl2-2.0-0
check "Depends names adduser, for the group" has "$(field Depends)" adduser
for p in libspeechd2 libpng16-16; do
  check "Depends does not name $p, which the program opens when needed" sh -c '! printf "%s" "$1" | grep -q "$2"' sh "$(field Depends)" "$p"
done
for p in speech-dispatcher espeak-ng libspeechd2 libpng16-16; do
  check "Recommends $p" has "$(field Recommends)" "$p"
done
check "Suggests kdeedu-kvtml-data" has "$(field Suggests)" kdeedu-kvtml-data
echo "lintian:"
rc=0
# Its notes (I:) and pedantic ones (P:) shown too; only an error or a warning fails.
lintian --display-info --pedantic --fail-on error,warning "$work"/quilm_*.changes >"$work/lintian.log" 2>&1 || rc=$?
grep -v 'running with root privileges is not recommended' "$work/lintian.log" | sed 's/^/  /'
check "lintian finds no error and no warning" [ "$rc" -eq 0 ]
check "lintian tells no error and no warning" sh -c '! grep -q "^[EW]: " "$1"' sh "$work/lintian.log"

# --- Installed ---------------------------------------------------------------------------
apt-get install -y -qq "$deb" </dev/null >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
check "the command is /usr/games/quilm, the launcher" [ "$(head -c 9 /usr/games/quilm)" = '#!/bin/sh' ]
check "quilm-play is a name of it" [ "$(readlink /usr/games/quilm-play)" = quilm ]
check "the program itself is out of PATH" [ -x /usr/lib/games/quilm/quilm ]
for f in /usr/bin/quilm-theme /usr/share/games/quilm/themes/ca/ANIMALS.TVK \
         /usr/share/games/quilm/themes/es/ANIMALES.TVK /usr/share/games/quilm/quilm.XCompose \
         /usr/share/applications/org.quilm.quilm.desktop /usr/share/mime/packages/quilm.xml \
         /usr/share/icons/hicolor/48x48/apps/quilm.png /usr/share/icons/hicolor/scalable/apps/quilm.svg \
         /usr/share/metainfo/org.quilm.quilm.metainfo.xml /usr/share/man/man6/quilm.6.gz \
         /usr/share/man/man6/quilm-play.6.gz /usr/share/man/man1/quilm-theme.1.gz \
         /usr/share/doc/quilm/copyright; do
  check "$f is installed" [ -e "$f" ]
done
check "quilm-theme is not in /usr/games" [ ! -e /usr/games/quilm-theme ]
check "the desktop entry starts quilm on the file opened" grep -qx 'Exec=quilm %f' /usr/share/applications/org.quilm.quilm.desktop
check "its action starts the other language" grep -qx 'Exec=quilm --other-language' /usr/share/applications/org.quilm.quilm.desktop
check "the group quilm is a system group" [ "$(getent group quilm | cut -d: -f3)" -lt 1000 ]
check "the shared folder is root:quilm 2775" [ "$(stat -c '%U:%G %a' /var/games/quilm)" = "root:quilm 2775" ]
check "its owner and mode are the package's override" sh -c 'dpkg-statoverride --list /var/games/quilm >/dev/null'
check "quilm --help names the player's folder" sh -c 'HOME=/nowhere /usr/games/quilm --help | grep -q /nowhere/.local/share/quilm/ca'
# quilm-class, the class's server, with its man page: it sets a password in a folder of its own.
check "/usr/games/quilm-class is installed" [ -x /usr/games/quilm-class ]
check "quilm-class has its man page" [ -e /usr/share/man/man1/quilm-class.1.gz ]
for f in index.html quilm.js quilm.wasm class.js; do
  check "quilm-class has the page to serve: $f" [ -f "/usr/share/games/quilm/web/$f" ]
done
check "quilm-class sets a password as an argon2id hash" sh -c \
  'echo "a password" | /usr/games/quilm-class --data "$1" password 2>/dev/null && grep -qF "\$argon2id\$" "$1/password"' sh "$work/class"

cp "$src/tests/fixtures/halloffame/one_game.txt" "$work/game.txt"
# A replay runs where it is started: its themes and LETRAS are those of that folder.
mkdir "$work/play"
cp "$src/tests/fixtures/halloffame/X.TVK" "$work/play/"
sed s/NAME/Paquet/ "$work/game.txt" >"$work/script.txt"
rc=0
(cd "$work/play" && HOME=$work/nohome QUILM_SCRIPT=$work/script.txt /usr/games/quilm CAT) >"$work/out" 2>&1 </dev/null || rc=$?
check "the replay ends on the closing screen, status 1 (it was $rc)" [ "$rc" -eq 1 ]
check "the replay wrote LETRAS where it was started" grep -q Paquet "$work/play/LETRAS"
check "the replay made no folder of the player's" [ ! -e "$work/nohome" ]

# A member of the group quilm (and not of games): its folders made by the launcher, its own table
# kept aside, and its game on the shared table.
useradd -m -d "$work/home" -s /bin/sh -G quilm "$player"
phome=$work/home
check "the player is not in the group games" sh -c '! id -nG "$1" | tr " " "\n" | grep -qx games' sh "$player"
data=$phome/.local/share/quilm
runuser -u "$player" -- mkdir -p "$data"
runuser -u "$player" -- cp "$work/play/LETRAS" "$data/LETRAS"
sed s/NAME/Jugador/ "$work/game.txt" >"$work/player.txt"
chmod 644 "$work/player.txt"
cp "$src/tests/fixtures/halloffame/X.TVK" "$work/X.TVK"
chmod 644 "$work/X.TVK"
runuser -u "$player" -- env HOME="$phome" XDG_DATA_DIRS="$work/none" /usr/games/quilm --import-system >/dev/null </dev/null
only() { [ -f "$1" ] && [ ! -e "$2" ]; }  # only THEME NOT: the one is there, the other not
check "the player's Catalan folder has the Catalan themes" only "$data/ca/ANIMALS.TVK" "$data/ca/ANIMALES.TVK"
check "the player's Castilian folder has the Castilian themes" only "$data/es/ANIMALES.TVK" "$data/es/ANIMALS.TVK"
check "the player plays on the shared table" [ "$(readlink "$data/LETRAS")" = /var/games/quilm/LETRAS ]
check "the player's own table is kept aside" grep -q Paquet "$data/LETRAS.own"
runuser -u "$player" -- cp "$work/X.TVK" "$data/ca/0X.TVK"
rc=0
runuser -u "$player" -- sh -c "cd '$data/ca' && HOME='$phome' QUILM_SCRIPT='$work/player.txt' exec /usr/games/quilm CAT" \
  >"$work/out" 2>&1 </dev/null || rc=$?
check "the player's game ends on the closing screen, status 1 (it was $rc)" [ "$rc" -eq 1 ]
check "the player's game is in the shared table" grep -q Jugador /var/games/quilm/LETRAS
check "the shared table is the group's to write" [ "$(stat -c '%G %A' /var/games/quilm/LETRAS | cut -c1-12)" = "quilm -rw-rw" ]

# A theme file is of the game's type, and the game is its default application.
as_player() { runuser -u "$player" -- env HOME="$phome" XDG_DATA_DIRS=/usr/local/share:/usr/share "$@"; }
check "xdg-mime: a .TVK is the game's type" [ "$(as_player xdg-mime query filetype "$work/X.TVK")" = application/x-quilm-theme ]
check "xdg-mime: the game opens it" [ "$(as_player xdg-mime query default application/x-quilm-theme)" = org.quilm.quilm.desktop ]
# Opened as the desktop entry opens it: checked by the installed quilm-theme, copied into the
# player's folder of the locale's language, and played (here the screen of no display, status 1).
cp "$work/X.TVK" "$work/Obert.TVK"
chmod 644 "$work/Obert.TVK"
rc=0
as_player env -u DISPLAY -u WAYLAND_DISPLAY LANG=ca_ES.UTF-8 /usr/games/quilm "$work/Obert.TVK" >"$work/out" 2>"$work/err" </dev/null || rc=$?
check "a theme file opened: the game ran on it (status 1, it was $rc)" [ "$rc" -eq 1 ]
check "a theme file opened: copied into the player's Catalan folder" cmp -s "$work/Obert.TVK" "$data/ca/Obert.TVK"

# --- Removed, then purged ------------------------------------------------------------------
apt-get remove -y -qq quilm </dev/null >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; exit 1; }
check "removed: the command is gone" [ ! -e /usr/games/quilm ]
check "removed: the shared table stays" [ -f /var/games/quilm/LETRAS ]
apt-get purge -y -qq quilm </dev/null >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; exit 1; }
check "purged: the shared folder is gone" [ ! -e /var/games/quilm ]
check "purged: its override is gone" sh -c '! dpkg-statoverride --list /var/games/quilm'
check "purged: the group is gone" sh -c '! getent group quilm'

# The player plays again, with a launcher of the sources' build (which has no shared table), on
# its own table: given back, with a line saying so, and then written by the player's game.
launcher=$(ls -d "$work"/quilm/obj-*/quilm-play)
rc=0
runuser -u "$player" -- env -u DISPLAY -u WAYLAND_DISPLAY HOME="$phome" "$launcher" CAT >"$work/out" 2>"$work/err" </dev/null || rc=$?
check "after the purge: the launcher's game runs (the screen of no display, status 1; it was $rc)" [ "$rc" -eq 1 ]
check "after the purge: a line says the shared table is gone" grep -q "/var/games/quilm/LETRAS is gone" "$work/err"
check "after the purge: LETRAS is the player's own table again" sh -c '[ -f "$1" ] && [ ! -L "$1" ] && grep -q Paquet "$1"' sh "$data/LETRAS"
check "after the purge: no LETRAS.own is left" [ ! -e "$data/LETRAS.own" ]
sed s/NAME/Propi/ "$work/game.txt" >"$work/own.txt"
chmod 644 "$work/own.txt"
rc=0
runuser -u "$player" -- sh -c "cd '$data/ca' && HOME='$phome' QUILM_SCRIPT='$work/own.txt' exec '$launcher' CAT" \
  >"$work/out" 2>&1 </dev/null || rc=$?
check "after the purge: the player's game ends on the closing screen, status 1 (it was $rc)" [ "$rc" -eq 1 ]
check "after the purge: the player's game is in its own table" sh -c 'grep -q Propi "$1" && grep -q Paquet "$1"' sh "$data/LETRAS"
check "after the purge: no shared table was made again" [ ! -e /var/games/quilm ]
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
