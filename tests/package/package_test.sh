#!/bin/sh
# The Debian package, end to end: built by dpkg-buildpackage from a copy of the sources (the
# work tree and its build/ stay as they are), checked by lintian (no error, no warning),
# installed with apt-get; the installed command plays a replay where it is started, a member of
# the group games plays on the shared table in its own folder, the shared folder is root:games
# 2775; then the package is removed and purged, and the shared folder goes with the purge.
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
tools="build-essential debhelper dpkg-dev fakeroot lintian"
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
for f in /usr/games/quilm-theme /usr/share/games/quilm/themes/ca/ANIMALS.TVK \
         /usr/share/games/quilm/themes/es/ANIMALES.TVK /usr/share/games/quilm/quilm.XCompose \
         /usr/share/applications/quilm-lletres.desktop /usr/share/applications/quilm-letras.desktop \
         /usr/share/icons/hicolor/48x48/apps/quilm.png /usr/share/icons/hicolor/scalable/apps/quilm.svg \
         /usr/share/metainfo/org.quilm.Quilm.metainfo.xml /usr/share/man/man6/quilm.6.gz \
         /usr/share/man/man6/quilm-play.6.gz /usr/share/man/man1/quilm-theme.1.gz \
         /usr/share/doc/quilm/copyright; do
  check "$f is installed" [ -e "$f" ]
done
check "the Catalan entry starts quilm CAT" grep -qx 'Exec=quilm CAT' /usr/share/applications/quilm-lletres.desktop
check "the Castilian entry starts quilm" grep -qx 'Exec=quilm' /usr/share/applications/quilm-letras.desktop
check "the shared folder is root:games 2775" [ "$(stat -c '%U:%G %a' /var/games/quilm)" = "root:games 2775" ]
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

# A member of the group games: its folders made by the launcher, and its game on the shared table.
useradd -m -d "$work/home" -s /bin/sh -G games "$player"
phome=$work/home
sed s/NAME/Jugador/ "$work/game.txt" >"$work/player.txt"
chmod 644 "$work/player.txt"
cp "$src/tests/fixtures/halloffame/X.TVK" "$work/X.TVK"
chmod 644 "$work/X.TVK"
runuser -u "$player" -- env HOME="$phome" XDG_DATA_DIRS="$work/none" /usr/games/quilm --import-system >/dev/null </dev/null
data=$phome/.local/share/quilm
only() { [ -f "$1" ] && [ ! -e "$2" ]; }  # only THEME NOT: the one is there, the other not
check "the player's Catalan folder has the Catalan themes" only "$data/ca/ANIMALS.TVK" "$data/ca/ANIMALES.TVK"
check "the player's Castilian folder has the Castilian themes" only "$data/es/ANIMALES.TVK" "$data/es/ANIMALS.TVK"
check "the player plays on the shared table" [ "$(readlink "$data/LETRAS")" = /var/games/quilm/LETRAS ]
runuser -u "$player" -- cp "$work/X.TVK" "$data/ca/0X.TVK"
rc=0
runuser -u "$player" -- sh -c "cd '$data/ca' && HOME='$phome' QUILM_SCRIPT='$work/player.txt' exec /usr/games/quilm CAT" \
  >"$work/out" 2>&1 </dev/null || rc=$?
check "the player's game ends on the closing screen, status 1 (it was $rc)" [ "$rc" -eq 1 ]
check "the player's game is in the shared table" grep -q Jugador /var/games/quilm/LETRAS
check "the shared table is the group's to write" [ "$(stat -c '%G %A' /var/games/quilm/LETRAS | cut -c1-12)" = "games -rw-rw" ]

# --- Removed, then purged ------------------------------------------------------------------
apt-get remove -y -qq quilm </dev/null >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; exit 1; }
check "removed: the command is gone" [ ! -e /usr/games/quilm ]
check "removed: the shared table stays" [ -f /var/games/quilm/LETRAS ]
apt-get purge -y -qq quilm </dev/null >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; exit 1; }
check "purged: the shared folder is gone" [ ! -e /var/games/quilm ]
check "purged: its override is gone" sh -c '! dpkg-statoverride --list /var/games/quilm'
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
