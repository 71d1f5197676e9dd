#!/bin/sh
# What the installation puts where, with the shared hall of fame, under a prefix whose name is
# shell code: the program stripped and out of PATH, the command quilm its launcher (and quilm-play
# a name of it), each icon at its size, the one desktop entry naming the launcher by its full
# path, with the metainfo's id, the theme files' type, the manual page, the README with
# everything it links, the shared folder's group and mode, and the installed launcher playing
# each language in its folder, on the shared table.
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
program=$prefix/libexec/quilm/quilm
check "the program is stripped" no_debug "$program"
check "bin/quilm is the launcher" [ "$(head -c 9 "$prefix/bin/quilm")" = '#!/bin/sh' ]
check "bin/quilm-play is a name of it" [ "$(readlink "$prefix/bin/quilm-play")" = quilm ]

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for n in 16 24 32 48 64 128 256; do
  f=$share/icons/hicolor/${n}x$n/apps/quilm.png
  check "the ${n} px icon is ${n}x$n" [ "$(png_size "$f" 2>/dev/null)" = "${n}x$n" ]
done
for f in icons/hicolor/scalable/apps/quilm.svg applications/org.quilm.quilm.desktop \
         metainfo/org.quilm.quilm.metainfo.xml mime/packages/quilm.xml \
         man/man6/quilm.6 man/man6/quilm-play.6 quilm/themes/es/ANIMALES.TVK quilm/themes/ca/ANIMALS.TVK; do
  check "share/$f is installed" [ -s "$share/$f" ]
done

# The software centres' entry starts the installed desktop entry of its own id, whose class is the
# window's; the entry opens the theme files' type.
metainfo=$share/metainfo/org.quilm.quilm.metainfo.xml
ids=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
check "the metainfo names one desktop entry, of its own id" \
  [ "$ids" = "$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo").desktop" ]
check "the installed desktop entries are that one" [ "$(ls "$share/applications")" = "$ids" ]
type=$(sed -n 's|.*<mime-type type="\(.*\)">.*|\1|p' "$share/mime/packages/quilm.xml")
check "the entry opens the theme files' type" grep -qx "MimeType=$type;" "$share/applications/$ids"
for id in $ids; do
  check "the metainfo's $id is installed" [ -f "$share/applications/$id" ]
  check "$id names the window's class" grep -qx "StartupWMClass=${id%.desktop}" "$share/applications/$id"
  # A prefix that is not on PATH: the entry names the launcher by its full path, quoted.
  exec_line=$(sed -n 's/^Exec=//p' "$share/applications/$id" | head -n 1)
  eval "set -- $(printf '%s' "$exec_line" | sed 's/\\\\/\\/g')"
  check "$id starts the installed launcher on the file opened" [ "$1 $2 $#" = "$prefix/bin/quilm %f 2" ]
  if command -v desktop-file-validate >/dev/null; then
    # (Its one hint: two main categories, Education and Game, so as to be in both menus.)
    check "$id is a valid entry" [ -z "$(desktop-file-validate "$share/applications/$id" 2>&1 | grep -v 'more than one main category')" ]
  fi
done
check "the entry's action starts the other language" grep -q '^Exec=.* --other-language$' "$share/applications/$ids"
tool=$(sed -n "s/^tool='\(.*\)'$/\1/p" "$prefix/bin/quilm")
check "the installed launcher finds quilm-theme" [ "$(readlink -f "$prefix/bin/$tool")" = "$(readlink -f "$prefix/bin/quilm-theme")" ]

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
if [ "$(id -u)" -eq 0 ] && getent group quilm >/dev/null; then
  check "the shared folder belongs to the group quilm" [ "$(stat -c %G "$shared")" = quilm ]
elif [ "$(id -u)" -eq 0 ]; then
  check "with no group quilm, the installation says how to make it" grep -q "addgroup --system quilm" "$top/log"
fi

# The installed launcher, with a stand-in for the game, plays each language in its folder on
# the shared table; a replay and --here run where they are started.
cp "$program" "$top/program"
cat >"$program" <<'EOF'
#!/bin/sh
pwd >"$QUILM_FAKE_LOG"
EOF
home=$top/home
HOME=$home XDG_DATA_HOME=$home QUILM_FAKE_LOG=$top/ran "$prefix/bin/quilm" CAT
check "quilm CAT runs the program in the Catalan folder" [ "$(cat "$top/ran")" = "$home/quilm/ca" ]
HOME=$home XDG_DATA_HOME=$home QUILM_FAKE_LOG=$top/ran "$prefix/bin/quilm-play"
check "quilm-play runs the program in the Castilian folder" [ "$(cat "$top/ran")" = "$home/quilm/es" ]
mkdir "$top/here"
(cd "$top/here" && QUILM_SCRIPT=x QUILM_FAKE_LOG=$top/ran "$prefix/bin/quilm" CAT)
check "a replay runs where it is started" [ "$(cat "$top/ran")" = "$top/here" ]
(cd "$top/here" && QUILM_FAKE_LOG=$top/ran "$prefix/bin/quilm" --here CAT)
check "--here runs where it is started" [ "$(cat "$top/ran")" = "$top/here" ]
if [ "$(id -u)" -eq 0 ]; then
  check "the installed launcher keeps root off the shared table" [ ! -L "$home/quilm/LETRAS" ]
else
  check "the installed launcher links the shared table" [ "$(readlink "$home/quilm/LETRAS")" = "$shared/LETRAS" ]
fi
for l in ca es; do
  check "the installed launcher copies the shipped themes of $l" \
    [ "$(ls "$home/quilm/$l" | grep -c '\.TVK$')" -eq "$(ls "$share/quilm/themes/$l" | grep -c '\.TVK$')" ]
done
cp "$top/program" "$program"
# The system's Catalan vocabularies, made themes by the installed launcher and quilm-theme: in
# the Catalan folder only.
kvtml=/usr/share/apps/kvtml/ca
if [ -d "$kvtml" ]; then
  count() { ls "$1" | grep -c '\.TVK$' || :; }
  HOME=$top/teacher XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_DATA_DIRS=/usr/share "$prefix/bin/quilm" --import-system ca \
    >"$top/import.log" 2>&1 || :
  made=$top/teacher/.local/share/quilm
  check "--import-system ca: a theme of each Catalan vocabulary in ca/" \
    [ "$(count "$made/ca")" -eq $(($(count "$share/quilm/themes/ca") + $(ls "$kvtml" | grep -c '\.kvtml$'))) ]
  check "--import-system ca: none in es/" [ "$(count "$made/es")" -eq "$(count "$share/quilm/themes/es")" ]
else
  echo "skipped: no Catalan vocabularies in $kvtml (kdeedu-kvtml-data)"
fi
# The short Compose table, which the program finds from its own folder.
check "the Compose table is installed" [ -s "$share/quilm/quilm.XCompose" ]
check "no folder name was run as a command" [ ! -e "$top/PWNED" ]
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
