#!/bin/sh
# What the installation puts where, with the shared hall of fame, under a prefix whose name is
# shell code: the program stripped, each icon at its size, the entries and the manual page, the
# README with everything it links, the shared folder's group and mode, and the installed
# launcher playing on the shared table.
# Usage: install_test.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
passed=0
failed=0
check() {  # check WHAT COMMAND...: one case
  what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

prefix="$top/pre'fix \$(touch \"$top/PWNED\")"
# The option as given at configure time, here given to the install script itself.
"$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -DQUILM_SHARED_TABLE=ON -P "$build/cmake_install.cmake" >"$top/log" 2>&1 ||
  { cat "$top/log"; exit 1; }
share=$prefix/share

no_debug() { ! readelf -S "$1" | grep -q '\.debug_'; }
check "bin/quilm is stripped" no_debug "$prefix/bin/quilm"
check "bin/quilm-play is there" [ -x "$prefix/bin/quilm-play" ]

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for n in 16 24 32 48 64 128 256; do
  f=$share/icons/hicolor/${n}x$n/apps/quilm.png
  check "the ${n} px icon is ${n}x$n" [ "$(png_size "$f" 2>/dev/null)" = "${n}x$n" ]
done
for f in icons/hicolor/scalable/apps/quilm.svg applications/quilm-lletres.desktop \
         applications/quilm-letras.desktop metainfo/org.quilm.Quilm.metainfo.xml \
         man/man6/quilm.6 man/man6/quilm-play.6 quilm/themes/ANIMALES.TVK; do
  check "share/$f is installed" [ -s "$share/$f" ]
done

# The software centres' entry starts the installed desktop entries, whose class is the window's.
ids=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$share/metainfo/org.quilm.Quilm.metainfo.xml")
check "the metainfo names two desktop entries" [ "$(echo "$ids" | wc -l)" -eq 2 ]
for id in $ids; do
  check "the metainfo's $id is installed" [ -f "$share/applications/$id" ]
  check "$id names its own window class" grep -qx "StartupWMClass=${id%.desktop}" "$share/applications/$id"
done

# Every relative link of the installed documents leads to an installed file.
doc=$share/doc/quilm
links=0
for md in "$doc"/README.md "$doc"/docs/*.md; do
  dir=${md%/*}
  for target in $(grep -o '](\([^)]*\))' "$md" | sed 's/^](//; s/)$//; s/#.*//'); do
    case $target in '' | *://* | mailto:*) continue ;; esac
    links=$((links + 1))
    check "${md#"$doc"/} links $target, installed" [ -f "$dir/$target" ]
  done
done
check "the README links documents and pictures" [ "$links" -ge 7 ]

shared=$prefix/var/games/quilm
check "the shared folder has mode 2775" [ "$(stat -c %a "$shared")" = 2775 ]
if [ "$(id -u)" -eq 0 ] && getent group games >/dev/null; then
  check "the shared folder belongs to the group games" [ "$(stat -c %G "$shared")" = games ]
fi

# The installed launcher, with a stand-in for the game, plays on the shared table.
cat >"$prefix/bin/quilm" <<'EOF'
#!/bin/sh
pwd >"$QUILM_FAKE_LOG"
EOF
home=$top/home
HOME=$home XDG_DATA_HOME=$home QUILM_FAKE_LOG=$top/ran "$prefix/bin/quilm-play" CAT
check "the installed launcher runs the game beside it" [ "$(cat "$top/ran")" = "$home/quilm" ]
if [ "$(id -u)" -eq 0 ]; then
  check "the installed launcher keeps root off the shared table" [ ! -L "$home/quilm/LETRAS" ]
else
  check "the installed launcher links the shared table" [ "$(readlink "$home/quilm/LETRAS")" = "$shared/LETRAS" ]
fi
check "the installed launcher copies the shipped themes" \
  [ "$(ls "$home/quilm" | grep -c '\.TVK$')" -eq "$(ls "$share/quilm/themes" | grep -c '\.TVK$')" ]
check "no folder name was run as a command" [ ! -e "$top/PWNED" ]
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
