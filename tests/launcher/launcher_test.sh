#!/bin/sh
# The launcher (the command quilm), written by data/quilm-play.cmake as the build writes it, run
# with stand-ins for the game and quilm-theme, in folders whose names are shell code: where it
# runs the game and with what (each language's folder by the words and the locale, --here, a
# replay), its help and messages in three languages, the shipped themes of each language it
# copies and updates, one folder of an older launcher made two (once), the settings file and its
# move, the shared hall of fame or the player's own, the import of the system's vocabulary files,
# a theme file opened, and Ctrl+C.
# Usage: launcher_test.sh CMAKE SOURCE_DIR
set -eu
# English messages and no language from the locale, unless a case sets them.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
cmake=$1
src=$2
top=$(mktemp -d)
trap 'chmod -R u+w "$top" 2>/dev/null || :; rm -rf "$top"' EXIT
chmod 755 "$top"
passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { echo "FAIL: $*"; failed=$((failed + 1)); }
check() {  # check WHAT COMMAND...: one case
  what=$1
  shift
  if "$@"; then ok; else bad "$what"; fi
}

# Every folder below lives under a name that runs a command if it is ever pasted into shell code
# (run here, it makes the file PWNED).
cd "$top"
root="$top/it's \$(touch PWNED) \`touch PWNED\` \"a;b
c"
prefix=$root/prefix
shipped=$prefix/share/quilm/themes
shared=$root/var/games/quilm
log=$root/log
mkdir -p "$prefix/bin" "$shipped/ca" "$shipped/es" "$log" "$root/var/games"
chmod 777 "$log"

make_launcher() {  # make_launcher OUT THEMES SHARED
  "$cmake" -DQUILM_LAUNCHER_OUT="$1" -DQUILM_LAUNCHER_THEMES="$2" -DQUILM_LAUNCHER_SHARED="$3" \
    -P "$src/data/quilm-play.cmake"
}
# The game's stand-in notes where it runs, its arguments, its umask, the table its LETRAS leads
# to and the recording asked for.
fake_game() {
  cat >"$1" <<'EOF'
#!/bin/sh
log=$QUILM_FAKE_LOG
pwd >"$log/cwd"
for a; do printf '%s\n' "$a"; done >"$log/args"
umask >"$log/umask"
if [ -L LETRAS ]; then readlink -f LETRAS >"$log/link"; fi
if [ -L quilm.conf ]; then readlink -f quilm.conf >"$log/conf"; fi
ls -- *.TVK >"$log/themes" 2>/dev/null || :
printf '%s\n' "${QUILM_RECORD:-}" >"$log/record"
exit 1
EOF
  chmod 755 "$1"
}
# quilm-theme's stand-in: import makes NAME.TVK of name.kvtml unless it exists (then status 1);
# check fails (status 2) a theme that says BAD.
cat >"$prefix/bin/quilm-theme" <<'EOF'
#!/bin/sh
if [ "$1" = check ] && [ $# -eq 2 ]; then
  ! grep -q BAD "$2" || { echo "$2: error: bad"; exit 2; }
  exit 0
fi
[ "$1 $2" = "import -o" ] && [ $# -eq 4 ] || exit 2
name=$(basename "$4" .kvtml | tr '[:lower:]' '[:upper:]').TVK
[ -e "$3/$name" ] && exit 1
printf 'Importat de %s\r\n' "$4" >"$3/$name"
EOF
chmod 755 "$prefix/bin/quilm-theme"
fake_game "$prefix/bin/quilm"
make_launcher "$prefix/bin/quilm-play" ../share/quilm/themes "$shared"
make_launcher "$prefix/bin/quilm-own" ../share/quilm/themes ""
play=$prefix/bin/quilm-play

home=$root/home
data=$home/quilm
config=$root/config/quilm
run() {  # run ARG...: the launcher as the player, with a fresh log
  rm -f "$log"/*
  HOME=$root/nohome XDG_DATA_HOME=$home XDG_CONFIG_HOME=$root/config QUILM_FAKE_LOG=$log "$play" "$@"
}
same() { cmp -s "$1" "$2"; }
holds() { [ "$(cat "$1")" = "$2" ]; }
own_table() { [ -f "$1" ] && ! [ -L "$1" ]; }
absent() { for f; do ! [ -e "$f" ] || return 1; done; }
files() { for f; do [ -f "$f" ] || return 1; done; }

# --- First run: one folder of an older launcher made two, and the arguments ----------------
for t in ONE TWO FOUR SAME OLD; do printf '%s\r\nA\r\n\r\n' "$t" >"$shipped/es/$t.TVK"; done
for t in UN DOS; do printf '%s\r\nA\r\n\r\n' "$t" >"$shipped/ca/$t.TVK"; done
ca=$data/ca
es=$data/es
mkdir -p "$data"
cp "$shipped/es/SAME.TVK" "$data/SAME.TVK"             # an older launcher's copy, unchanged
printf 'El meu\r\nB\r\n\r\n' >"$data/OLD.TVK"           # a copy of no record, changed
cp "$data/OLD.TVK" "$top/old"
printf '# old\nmute = yes\n' >"$data/quilm.conf"            # and its settings
run CAT --keyboard '--a b' '--$(touch x)' '' 2>"$top/err" || :
check "CAT: the game runs in the player's Catalan folder" [ "$(cat "$log/cwd")" = "$ca" ]
printf '%s\n' CAT --keyboard '--a b' '--$(touch x)' >"$top/want"
check "the options reach the game as they were, after CAT" same "$log/args" "$top/want"
check "first run: the game reads the settings moved" [ "$(cat "$log/conf")" = "$root/config/quilm/quilm.conf" ]
# The language: a word of its own, in any case, wherever it stands among the options, or else
# the locale's first of ca and es, or else Castilian; the game is given CAT for Catalan.
while read -r folder language lc_all lc_messages lang args; do
  [ "$language" = - ] && language=
  [ "$lc_all" = - ] && lc_all=
  [ "$lc_messages" = - ] && lc_messages=
  [ "$lang" = - ] && lang=
  # shellcheck disable=SC2086
  LANGUAGE=$language LC_ALL=$lc_all LC_MESSAGES=$lc_messages LANG=$lang run $args || :
  check "'$args' under '$language' '$lc_all' '$lc_messages' '$lang': the game runs in $folder" \
    [ "$(cat "$log/cwd")" = "$data/$folder" ]
  if [ "$folder" = ca ]; then
    check "'$args': the game is given CAT first" [ "$(head -n 1 "$log/args")" = CAT ]
  else
    check "'$args': the game is given no language word" [ -z "$(grep -v '^-' "$log/args")" ]
  fi
done <<'EOF'
es - - - C.UTF-8
es - - - C.UTF-8 --mute
ca - - - C.UTF-8 --mute cat
ca - - - C.UTF-8 ca
ca - - - C.UTF-8 CA --show-tried
ca - - - C.UTF-8 català
ca - - - C.UTF-8 CATALÀ
ca - - - C.UTF-8 Catala
es - - - ca_ES.UTF-8 es
es - - - ca_ES.UTF-8 CAS
es - - - ca_ES.UTF-8 Castellano
ca - - - es_ES.UTF-8 --show-tried --mute cAt
ca - - - ca_ES.UTF-8
ca - - - ca
es - - - es_ES.UTF-8
es - - - en_GB.UTF-8
es - - - ca_ES.UTF-8 --other-language
ca - - - C --other-language
es - es_ES.UTF-8 - ca_ES.UTF-8
ca - - ca_ES.UTF-8 es_ES.UTF-8
ca fr:ca:es - - es_ES.UTF-8
es en_GB:es - - ca_ES.UTF-8
ca - en_US.UTF-8 - ca_ES.UTF-8
EOF
# Any other word is named, status 2, and nothing is started or made.
for words in "x" "cata" "ca x" "--mute CAT es" "NOPE.TXT"; do
  rm -f "$log"/*
  rc=0
  # shellcheck disable=SC2086
  HOME=$root/wordhome XDG_DATA_HOME= XDG_CONFIG_HOME= QUILM_FAKE_LOG=$log "$play" $words 2>"$top/err" || rc=$?
  check "'$words': status 2" [ "$rc" -eq 2 ]
  check "'$words': one line names the word" sh -c '[ "$(wc -l <"$1")" -eq 1 ] && grep -q "\"" "$1"' sh "$top/err"
  check "'$words': nothing started, nothing made" absent "$log/cwd" "$root/wordhome"
done
not_in() { ! grep -q "$@"; }  # not_in PATTERN... FILE
# A word that is a terminal command (an escape sequence, a C1 control, a right-to-left override,
# a zero-width space, a line end) is named with each of them as '?'.
for word in "$(printf 'x\033]2;pwned\007')" "$(printf 'x\302\233 2J')" "$(printf 'x\342\200\256TXT')" \
  "$(printf 'x\342\200\213y')" "$(printf 'x\ny')"; do
  rc=0
  HOME=$root/wordhome XDG_DATA_HOME= XDG_CONFIG_HOME= QUILM_FAKE_LOG=$log "$play" "$word" 2>"$top/err" || rc=$?
  check "a word with a terminal command: status 2, one line" [ "$rc" -eq 2 ] && [ "$(wc -l <"$top/err")" -eq 1 ]
  check "a word with a terminal command: shown as '?'" grep -q '"x?' "$top/err"
  check "a word with a terminal command: none reaches the terminal" \
    not_in -e "$(printf '\033')" -e "$(printf '\302\233')" -e "$(printf '\342\200[\213\256]')" "$top/err"
done
rc=0
HOME=$root/wordhome XDG_DATA_HOME= QUILM_FAKE_LOG=$log "$play" NOPE.TVK 2>"$top/err" || rc=$?
check "a theme file that is not there: status 2" [ "$rc" -eq 2 ]
check "a theme file that is not there: said" grep -q "NOPE.TVK: no such file" "$top/err"
# The launcher's messages are in the locale's language.
while read -r language lang says; do
  [ "$language" = - ] && language=
  rc=0
  LANGUAGE=$language LANG=$lang HOME=$root/wordhome XDG_DATA_HOME= QUILM_FAKE_LOG=$log "$play" xyz 2>"$top/err" || rc=$?
  check "a mistake under '$language' '$lang': said in its language" grep -q "$says" "$top/err"
done <<'EOF'
- ca_ES.UTF-8 "xyz" no és cap paraula de llengua
- es_ES.UTF-8 "xyz" no es ninguna palabra de idioma
- de_DE.UTF-8 "xyz" is no language word
de:ca de_DE.UTF-8 "xyz" no és cap paraula de llengua
en:ca ca_ES.UTF-8 "xyz" is no language word
EOF
for t in ONE TWO FOUR SAME; do
  check "first run: $t.TVK is copied to the Castilian folder" same "$shipped/es/$t.TVK" "$es/$t.TVK"
  check "first run: $t.TVK is not in the Catalan folder" [ ! -e "$ca/$t.TVK" ]
done
for t in UN DOS; do
  check "first run: $t.TVK is copied to the Catalan folder" same "$shipped/ca/$t.TVK" "$ca/$t.TVK"
  check "first run: $t.TVK is not in the Castilian folder" [ ! -e "$es/$t.TVK" ]
done
check "first run: a changed copy of no record stays, in its language's folder" same "$top/old" "$es/OLD.TVK"
check "first run: no theme is left in the folder above" [ -z "$(cd "$data" && ls -d ./*.TVK 2>/dev/null)" ]
check "first run: the records name the copies" [ "$(awk '{print $3}' "$es/.shipped" | sort | tr '\n' ' ')" = "FOUR.TVK ONE.TVK SAME.TVK TWO.TVK " ]
check "first run: the Catalan record names its copies" [ "$(awk '{print $3}' "$ca/.shipped" | sort | tr '\n' ' ')" = "DOS.TVK UN.TVK " ]
check "first run: no record is left in the folder above" [ ! -e "$data/.shipped" ]
conf=$config/quilm.conf
for l in ca es; do
  check "$l: LETRAS leads to the one table" [ "$(readlink "$data/$l/LETRAS")" = ../LETRAS ]
  check "$l: quilm.conf leads to the one settings file" [ "$(readlink "$data/$l/quilm.conf")" = "$conf" ]
done
check "first run: the settings are moved to the folder of settings" holds "$conf" "$(printf '# old\nmute = yes')"
check "first run: none is left beside the table" absent "$data/quilm.conf"

# Later, a theme put beside the folders stays there, with a line saying where it belongs.
printf 'Tard\r\nA\r\n\r\n' >"$data/LATER.TVK"
run 2>"$top/err" || :
check "a theme put above later: it stays" files "$data/LATER.TVK"
check "a theme put above later: neither folder gets it" absent "$ca/LATER.TVK" "$es/LATER.TVK"
check "a theme put above later: one line says where it belongs" \
  sh -c '[ "$(grep -c "LATER.TVK stays where it is" "$1")" -eq 1 ] && grep -q "/quilm/ca if it is Catalan or to " "$1"' sh "$top/err"
rm "$data/LATER.TVK"

# The settings file: every comfort off, each with a comment above it.
rm "$conf"
run || :
for k in keyboard show-tried mute speak accents; do
  check "quilm.conf: $k = no" grep -qx "$k = no" "$conf"
  check "quilm.conf: a comment above $k" awk -v k="$k" '
    $0 == k " = no" { exit (prev ~ /^#/) ? 0 : 1 } NF { prev = $0 } END { }' "$conf"
done
check "quilm.conf: no other setting" [ "$(grep -v '^#' "$conf" | grep -c .)" -eq 5 ]

# --- Updates of the shipped themes --------------------------------------------------------
for t in ONE TWO SAME OLD; do printf '%s 2\r\nA\r\nB\r\n' "$t" >"$shipped/es/$t.TVK"; done
printf 'THREE\r\nC\r\n\r\n' >"$shipped/es/THREE.TVK"
printf 'Canviat\r\nD\r\n\r\n' >"$es/TWO.TVK"
cp "$es/TWO.TVK" "$top/two"
rm "$es/FOUR.TVK"
printf 'Meu\r\nE\r\n\r\n' >"$es/MINE.TVK"
cp "$es/MINE.TVK" "$top/mine"
printf '# mine\nkeyboard = yes\n' >"$conf"
run || :
while read -r t want; do
  case $want in
    shipped) check "update: $t.TVK is the shipped one" same "$shipped/es/$t.TVK" "$es/$t.TVK" ;;
    absent) check "update: $t.TVK stays deleted" [ ! -e "$es/$t.TVK" ] ;;
    *) check "update: $t.TVK is the player's" same "$top/$want" "$es/$t.TVK" ;;
  esac
done <<EOF
ONE shipped
SAME shipped
THREE shipped
TWO two
MINE mine
FOUR absent
EOF
check "update: a changed copy of no record stays" same "$top/old" "$es/OLD.TVK"
check "update: no scratch file is left" [ -z "$(find "$data" -name '*.new')" ]
check "the player's settings stay" holds "$conf" "$(printf '# mine\nkeyboard = yes')"
run || :
check "a later run keeps the player's changed copy" same "$top/two" "$es/TWO.TVK"

# --- An older launcher's folder, with its record, made two ----------------------------------
# Shipped themes: unchanged, changed, and deleted by the player, of each language; the player's
# own themes, a file and a link; the table and the settings.
old=$root/oldhome/quilm
mkdir -p "$old" "$root/elsewhere"
for t in UN DOS; do cp "$shipped/ca/$t.TVK" "$old/$t.TVK"; done
for t in ONE TWO FOUR; do cp "$shipped/es/$t.TVK" "$old/$t.TVK"; done
(cd "$old" && cksum UN.TVK DOS.TVK ONE.TVK TWO.TVK FOUR.TVK) >"$old/.shipped"
printf 'Canviat\r\nD\r\n\r\n' >"$old/DOS.TVK"
printf 'Cambiado\r\nD\r\n\r\n' >"$old/TWO.TVK"
rm "$old/UN.TVK" "$old/FOUR.TVK"
printf 'Meu\r\nE\r\n\r\n' >"$old/MEU.TVK"
printf 'Lluny\r\nF\r\n\r\n' >"$root/elsewhere/LLUNY.TVK"
ln -s ../../elsewhere/LLUNY.TVK "$old/LLUNY.TVK"
printf 'taula' >"$old/LETRAS"
printf 'mute = yes\n' >"$old/quilm.conf"
for t in ONE TWO; do printf '%s 3\r\nA\r\nC\r\n' "$t" >"$shipped/es/$t.TVK"; done
printf 'DOS 2\r\nA\r\nC\r\n' >"$shipped/ca/DOS.TVK"
rm -f "$log"/*
HOME=$root/nohome XDG_DATA_HOME=$root/oldhome XDG_CONFIG_HOME=$root/oldconfig QUILM_FAKE_LOG=$log "$play" CAT 2>"$top/err" || :
check "older folder: the game runs in the Catalan folder" [ "$(cat "$log/cwd")" = "$old/ca" ]
check "older folder: an unchanged copy is updated in its folder" same "$shipped/es/ONE.TVK" "$old/es/ONE.TVK"
check "older folder: a changed Catalan copy stays the player's" holds "$old/ca/DOS.TVK" "$(printf 'Canviat\r\nD\r\n\r')"
check "older folder: a changed Castilian copy stays the player's" holds "$old/es/TWO.TVK" "$(printf 'Cambiado\r\nD\r\n\r')"
check "older folder: deleted themes stay deleted" absent "$old/ca/UN.TVK" "$old/es/FOUR.TVK"
for l in ca es; do
  check "older folder: the player's theme is in $l" holds "$old/$l/MEU.TVK" "$(printf 'Meu\r\nE\r\n\r')"
  check "older folder: the player's link is in $l, to the same file" \
    [ "$(readlink -f "$old/$l/LLUNY.TVK")" = "$(readlink -f "$root/elsewhere/LLUNY.TVK")" ]
done
check "older folder: no theme and no record left above" [ -z "$(cd "$old" && ls -d ./*.TVK .shipped 2>/dev/null)" ]
check "older folder: the table stays" holds "$old/LETRAS" taula
check "older folder: the game plays on it" [ "$(cat "$log/link")" = "$(readlink -f "$old/LETRAS")" ]
check "older folder: the settings move to the folder of settings" holds "$root/oldconfig/quilm/quilm.conf" "mute = yes"
check "older folder: a line says where the settings are" grep -q "settings are now in $root/oldconfig/quilm/quilm.conf" "$top/err"
check "older folder: the game reads them" [ "$(cat "$log/conf")" = "$root/oldconfig/quilm/quilm.conf" ]
# The next run of either language changes nothing of the player's, and moves no theme again.
printf 'Meu, canviat\r\nE\r\n\r\n' >"$old/es/MEU.TVK"
printf 'Nou\r\nE\r\n\r\n' >"$old/NOU.TVK"
HOME=$root/nohome XDG_DATA_HOME=$root/oldhome XDG_CONFIG_HOME=$root/oldconfig QUILM_FAKE_LOG=$log "$play" 2>"$top/err" || :
check "older folder, again: a changed copy stays" holds "$old/es/MEU.TVK" "$(printf 'Meu, canviat\r\nE\r\n\r')"
check "older folder, again: deleted themes stay deleted" absent "$old/ca/UN.TVK" "$old/es/FOUR.TVK"
check "older folder, again: a new theme above is not moved" absent "$old/ca/NOU.TVK" "$old/es/NOU.TVK"
check "older folder, again: and a line says so" grep -q "NOU.TVK stays where it is" "$top/err"
check "older folder, again: the settings stay" holds "$root/oldconfig/quilm/quilm.conf" "mute = yes"

# A teacher's themes put above the folders before the first run (as an older README said) are
# no older launcher's: they stay there, and neither language's folder gets them.
mkdir -p "$root/teacher/quilm"
printf 'Animals\r\nGAT\r\n\r\n' >"$root/teacher/quilm/ANIMALS_PRI.TVK"
rm -f "$log"/*
HOME=$root/nohome XDG_DATA_HOME=$root/teacher XDG_CONFIG_HOME=$root/teacherconfig QUILM_FAKE_LOG=$log "$play" 2>"$top/err" || :
check "themes above before the first run: neither folder gets them" \
  absent "$root/teacher/quilm/es/ANIMALS_PRI.TVK" "$root/teacher/quilm/ca/ANIMALS_PRI.TVK"
check "themes above before the first run: a line says where they belong" grep -q "ANIMALS_PRI.TVK stays where it is" "$top/err"

# --- The program itself: --here, a replay, and the help ------------------------------------
mkdir -p "$root/work"
for how in here script version; do
  rm -f "$log"/*
  rc=0
  case $how in
    here) (cd "$root/work" && env -u HOME -u XDG_DATA_HOME QUILM_FAKE_LOG="$log" "$play" --here CAT --mute) || rc=$? ;;
    script) (cd "$root/work" && env -u HOME -u XDG_DATA_HOME QUILM_SCRIPT=s.txt QUILM_FAKE_LOG="$log" "$play" CAT --mute) || rc=$? ;;
    version) (cd "$root/work" && env -u HOME -u XDG_DATA_HOME QUILM_FAKE_LOG="$log" "$play" --mute --version) || rc=$? ;;
  esac
  check "$how: the program runs where it is started" [ "$(cat "$log/cwd")" = "$root/work" ]
  check "$how: its status is the program's" [ "$rc" -eq 1 ]
  check "$how: nothing is made there" [ -z "$(ls -A "$root/work")" ]
done
check "--version: the program says its version" [ "$(cat "$log/args")" = --version ]
rm -f "$log"/*
(cd "$root/work" && env -u HOME -u XDG_DATA_HOME QUILM_FAKE_LOG="$log" "$play" --here CAT --mute) || :
check "--here: the arguments after it reach the program" [ "$(tr '\n' ' ' <"$log/args")" = "CAT --mute " ]
for h in --help -h; do
  for lang in C.UTF-8 ca_ES.UTF-8 es_ES.UTF-8; do
    rm -f "$log"/*
    rc=0
    LANG=$lang HOME=$root/helphome XDG_DATA_HOME= XDG_CONFIG_HOME= QUILM_FAKE_LOG=$log "$play" CAT "$h" >"$top/out" 2>&1 || rc=$?
    check "$h $lang: status 0" [ "$rc" -eq 0 ]
    check "$h $lang: the game is not started" [ ! -e "$log/cwd" ]
    check "$h $lang: no folder is made" [ ! -e "$root/helphome" ]
    for says in --here --import-system --keyboard --show-tried --mute --speak --accents --other-language \
                --version castellano català "$root/helphome/.local/share/quilm/ca" \
                "$root/helphome/.local/share/quilm/LETRAS" "$root/helphome/.config/quilm/quilm.conf"; do
      check "$h $lang: says $says" grep -qF -- "$says" "$top/out"
    done
  done
done
for lang in "C.UTF-8 Usage: quilm" "ca_ES.UTF-8 Ús: quilm" "es_ES.UTF-8 Uso: quilm"; do
  LANG=${lang%% *} HOME=$root/helphome "$play" --help >"$top/out" 2>&1
  check "--help under ${lang%% *}: in its language" [ "$(head -n 1 "$top/out" | cut -d'[' -f1)" = "${lang#* } " ]
done
# A recording named from where the command was typed is written there.
rm -f "$log"/*
(cd "$root/work" && HOME=$root/nohome XDG_DATA_HOME=$home QUILM_RECORD=bug.txt QUILM_FAKE_LOG=$log "$play") || :
check "QUILM_RECORD: from where the command was typed" [ "$(cat "$log/record")" = "$root/work/bug.txt" ]

# --- The hall of fame: shared or the player's own ----------------------------------------
letras=$data/LETRAS
printf 'la meva taula' >"$letras"
umask 022
run || :
check "no shared folder: the player's own table" own_table "$letras"
check "no shared folder: the game's LETRAS leads to the player's table" [ "$(cat "$log/link")" = "$letras" ]
check "no shared folder: the umask is the player's" [ "$(cat "$log/umask")" = 0022 ]
mkdir -m 2775 "$shared"
# Root never plays on the shared table; the checks of sharing then run as the account nobody,
# in the group of the shared folder (games stands for the table's own group here: the launcher
# looks only at whether the account may write the folder).
games=$(getent group games | cut -d: -f3 || :)
as=
if [ "$(id -u)" -eq 0 ]; then
  run || :
  check "root: its own table, never the shared one" own_table "$letras"
  if [ -z "$games" ] || ! command -v setpriv >/dev/null; then
    echo "skipped: the checks of sharing need the group games and setpriv to run as another account"
    shared_checks=no
  else
    chgrp games "$shared"
    chown -R 65534 "$home" "$root/nohome" 2>/dev/null || chown -R 65534 "$home"
    as="setpriv --reuid=65534 --regid=65534 --groups=$games"
    shared_checks=yes
  fi
else
  shared_checks=yes
fi
run() {  # run ARG...: the launcher as the player, with a fresh log
  rm -f "$log"/*
  $as env HOME="$root/nohome" XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$root/config" QUILM_FAKE_LOG="$log" "$play" "$@"
}
[ "$shared_checks" = no ] || {
run || :
check "shared: LETRAS links to the shared table" [ "$(readlink "$letras")" = "$shared/LETRAS" ]
check "shared: the game's LETRAS leads to the shared table" [ "$(cat "$log/link")" = "$shared/LETRAS" ]
check "shared: the player's table is kept" holds "$data/LETRAS.own" "la meva taula"
check "shared: what the game makes is group-writable" [ "$(cat "$log/umask")" = 0002 ]
run || :
check "shared, again: the link stays" [ "$(readlink "$letras")" = "$shared/LETRAS" ]
mv "$shared" "$shared.away"
run 2>"$top/err" || :
check "shared gone: the player's table is back" holds "$letras" "la meva taula"
check "shared gone: no LETRAS.own is left" [ ! -e "$data/LETRAS.own" ]
check "shared gone: one line says so" [ "$(grep -c "/var/games/quilm/LETRAS is gone or no longer yours" "$top/err")" -eq 1 ]
run 2>"$top/err" || :
check "shared gone, again: nothing more is said" [ ! -s "$top/err" ]
mv "$shared.away" "$shared"
# A launcher with no shared table (the package purged, a build of one's own) gives the player
# back the table that an installed one linked to the shared one.
run || :
check "shared again: LETRAS links to the shared table" [ "$(readlink "$letras")" = "$shared/LETRAS" ]
$as env HOME="$root/nohome" XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$root/config" QUILM_FAKE_LOG="$log" \
  "$prefix/bin/quilm-own" 2>"$top/err" || :
check "a launcher without the shared table: the player's table is back" holds "$letras" "la meva taula"
check "a launcher without the shared table: its game plays on it" [ "$(cat "$log/link")" = "$letras" ]
check "a launcher without the shared table: one line says so" grep -q "is gone or no longer yours" "$top/err"
mkdir -p "$root/net"
rm "$letras"
ln -s "$root/net/LETRAS" "$letras"
run || :
check "the player's own link stays" [ "$(readlink "$letras")" = "$root/net/LETRAS" ]
check "the player's own link: the umask is the player's" [ "$(cat "$log/umask")" = 0022 ]
rm "$letras"
printf 'a' >"$letras"
printf 'b' >"$data/LETRAS.own"
run 2>"$top/err" || :
check "LETRAS.own in the way: the table stays" own_table "$letras"
check "LETRAS.own in the way: LETRAS.own stays" holds "$data/LETRAS.own" b
check "LETRAS.own in the way: a line says so" grep -q "is in the way of the shared table" "$top/err"
rm "$letras" "$data/LETRAS.own"
}
[ -z "$as" ] || chown -R 0 "$home"
as=

# An account that may not write in the shared folder plays on its own table.
if [ "$(id -u)" -eq 0 ] && [ -n "$games" ] && command -v setpriv >/dev/null; then
  chgrp games "$shared"
  chmod 2775 "$shared"
  nobody=$root/nobody
  mkdir -p "$nobody"
  chown 65534:65534 "$nobody"
  as_nobody() {  # as_nobody GROUPS...: the launcher as the account nobody, in those groups
    rm -f "$log"/*
    if [ $# -gt 0 ]; then g="--groups=$1"; else g=--clear-groups; fi
    setpriv --reuid=65534 --regid=65534 "$g" env HOME="$nobody" XDG_DATA_HOME="$nobody" \
      QUILM_FAKE_LOG="$log" "$play" || :
  }
  as_nobody
  check "not in the group games: its own table" [ ! -L "$nobody/quilm/LETRAS" ]
  check "not in the group games: the game runs" [ -e "$log/cwd" ]
  as_nobody "$games"
  check "in the group games: the shared table" [ "$(readlink "$nobody/quilm/LETRAS")" = "$shared/LETRAS" ]
  as_nobody
  check "out of the group again: its own table" [ ! -L "$nobody/quilm/LETRAS" ]
else
  chmod 555 "$shared"
  run || :
  check "a shared folder the account may not write: its own table" [ ! -L "$letras" ]
  chmod 2775 "$shared"
fi

# --- Themes from the system's vocabulary files -------------------------------------------
for f in sys1/apps/kvtml/ca/animals sys1/apps/kvtml/ca/colors sys2/apps/kvtml/es/animales \
         sys2/apps/kvtml/en/words; do
  mkdir -p "$root/${f%/*}"
  printf '<kvtml/>\n' >"$root/$f.kvtml"
done
import() {  # import NAME LANGUAGE LC_ALL LANG ARG...: in a fresh folder NAME
  case_home=$root/import/$1
  lang_env=$2 lc_env=$3 lang_var=$4
  shift 4
  rm -f "$log"/*
  mkdir -p "$case_home"
  rc=0
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG ${lang_env:+LANGUAGE=$lang_env} \
    ${lc_env:+LC_ALL=$lc_env} ${lang_var:+LANG=$lang_var} HOME="$root/nohome" \
    XDG_DATA_HOME="$case_home" XDG_CONFIG_HOME="$case_home/config" XDG_DATA_DIRS="$root/sys1::$root/sys2" \
    QUILM_FAKE_LOG="$log" "$play" --import-system "$@" >"$top/out" 2>"$top/err" || rc=$?
}
made() {
  (cd "$case_home/quilm" && ls ca/ANIMALS.TVK ca/COLORS.TVK es/ANIMALES.TVK ca/WORDS.TVK es/WORDS.TVK \
    es/ANIMALS.TVK es/COLORS.TVK ca/ANIMALES.TVK 2>/dev/null | tr '\n' ' ')
}
while read -r name language lc_all lang arg want; do
  [ "$language" = - ] && language=
  [ "$lc_all" = - ] && lc_all=
  [ "$lang" = - ] && lang=
  [ "$arg" = - ] && set -- || set -- "$arg"
  import "$name" "$language" "$lc_all" "$lang" "$@"
  check "import $name: status 0" [ "$rc" -eq 0 ]
  check "import $name: makes $want" [ "$(made)" = "$want " ]
  check "import $name: the game is not started" [ ! -e "$log/cwd" ]
done <<'EOF'
cat - - en_GB.UTF-8 CAT ca/ANIMALS.TVK ca/COLORS.TVK
ca - - es_ES.UTF-8 ca ca/ANIMALS.TVK ca/COLORS.TVK
catala - - es_ES.UTF-8 català ca/ANIMALS.TVK ca/COLORS.TVK
es - - ca_ES.UTF-8 es es/ANIMALES.TVK
castellano - - ca_ES.UTF-8 Castellano es/ANIMALES.TVK
lang - - ca_ES.UTF-8 - ca/ANIMALS.TVK ca/COLORS.TVK
lc_all - es_ES.UTF-8 ca_ES.UTF-8 - es/ANIMALES.TVK
language es:ca - en_US.UTF-8 - ca/ANIMALS.TVK ca/COLORS.TVK es/ANIMALES.TVK
neither - - C.UTF-8 - ca/ANIMALS.TVK ca/COLORS.TVK es/ANIMALES.TVK
EOF
check "import: the shipped themes are there as well" files "$case_home/quilm/es/ONE.TVK" "$case_home/quilm/ca/DOS.TVK"
# Any other word is status 2, and nothing is imported.
for args in "--bogus" "x" "ca es" "CAT --mute"; do
  # shellcheck disable=SC2086
  import "bad$(printf '%s' "$args" | tr -c 'a-zA-Z' _)" "" "" ca_ES.UTF-8 $args
  check "import $args: status 2" [ "$rc" -eq 2 ]
  check "import $args: nothing made" [ -z "$(made)" ]
  check "import $args: a line names the word" grep -q "^quilm: --import-system pren una paraula de llengua" "$top/err"
done
# The summary, in the locale's language, names the folders filled.
import summary "" "" ca_ES.UTF-8 ca
check "import: the summary is Catalan under ca_ES" grep -q "^quilm: temes fets a $case_home/quilm/ca: 2 (de 2 fitxers" "$top/out"
import neither - - C.UTF-8
check "import again: status 0" [ "$rc" -eq 0 ]
check "import again: nothing new" grep -q ": 0 (of 3 " "$top/out"
# Within the chooser's 100 themes of a folder: the shipped ones and the player's leave room for one.
i=$(ls "$shipped/ca" | grep -c '\.TVK$')
mkdir -p "$root/import/full/quilm/ca"
while [ $i -lt 99 ]; do
  : >"$root/import/full/quilm/ca/F$i.TVK"
  i=$((i + 1))
done
import full "" "" ca_ES.UTF-8
check "import to 100 themes: status 1" [ "$rc" -eq 1 ]
check "import to 100 themes: one made" [ "$(made)" = "ca/ANIMALS.TVK " ]
check "import to 100 themes: 100 themes" [ "$(ls "$case_home/quilm/ca" | grep -c '\.TVK$')" -eq 100 ]
check "import to 100 themes: says which file is left out" grep -q "colors.kvtml queda fora" "$top/err"

# --- A theme file opened (a file manager's double click) ----------------------------------
# Checked, copied to the player's folder of its language, and played alone on the player's table
# and settings, in a folder of its own that goes when the game ends.
mail=$root/mail
mkdir -p "$mail"
printf 'Fruites\r\nPOMA\r\n\r\n' >"$mail/fruites.tvk"
LANG=ca_ES.UTF-8 run "$mail/fruites.tvk" 2>"$top/err" || :
check "opened: copied to the folder of the locale's language" same "$mail/fruites.tvk" "$ca/fruites.TVK"
check "opened: a line says where, in the locale's language" grep -q "fruites.tvk s'ha copiat a" "$top/err"
check "opened: the game is in that language" [ "$(head -n 1 "$log/args")" = CAT ]
check "opened: the title screen has that theme alone" holds "$log/themes" fruites.TVK
check "opened: on the player's table" [ "$(cat "$log/link")" = "$data/LETRAS" ]
check "opened: with the player's settings" [ "$(cat "$log/conf")" = "$conf" ]
check "opened: its folder is gone after the game" [ ! -e "$(cat "$log/cwd")" ]
LANG=ca_ES.UTF-8 run "$mail/fruites.tvk" 2>"$top/err" || :
check "opened again: not copied twice" absent "$ca/fruites2.TVK"
check "opened again: nothing said" [ ! -s "$top/err" ]
printf 'Altres fruites\r\nPERA\r\n\r\n' >"$mail/fruites.tvk"
LANG=ca_ES.UTF-8 run "$mail/fruites.tvk" || :
check "another of that name: copied under a free name" same "$mail/fruites.tvk" "$ca/fruites2.TVK"
check "another of that name: the one played" holds "$log/themes" fruites2.TVK
check "another of that name: the first stays" holds "$ca/fruites.TVK" "$(printf 'Fruites\r\nPOMA\r\n\r')"
(cd "$mail" && LANG=ca_ES.UTF-8 run es fruites.tvk) || :
check "a language word: copied to that language's folder" same "$mail/fruites.tvk" "$es/fruites.TVK"
check "a language word: played in that language" [ -z "$(grep -v '^-' "$log/args")" ]
LANG=ca_ES.UTF-8 run --mute "$es/ONE.TVK" || :
check "a theme of a language's folder: that language" [ "$(cat "$log/args")" = --mute ]
check "a theme of a language's folder: played there, not copied" sh -c \
  '[ "$(cat "$1")" = ONE.TVK ] && [ ! -e "$2" ]' sh "$log/themes" "$ca/ONE.TVK"
printf 'BAD\r\n' >"$mail/BAD.TVK"
rc=0
run "$mail/BAD.TVK" 2>"$top/err" || rc=$?
check "a file that is no theme: status 2" [ "$rc" -eq 2 ]
check "a file that is no theme: neither copied nor played" absent "$es/BAD.TVK" "$ca/BAD.TVK" "$log/cwd"
check "a file that is no theme: quilm-theme's word and a line" sh -c \
  'grep -q "error: bad" "$1" && grep -q "BAD.TVK is no theme the game can play" "$1"' sh "$top/err"

# --- The launcher of the build tree: the source themes by their absolute path ------------
mkdir -p "$root/build" "$root/src/themes/es"
printf 'FONT\r\nA\r\n\r\n' >"$root/src/themes/es/FONT.TVK"
fake_game "$root/build/quilm"
make_launcher "$root/build/quilm-play" "$root/src/themes" ""
rm -f "$log"/*
HOME=$root/nohome XDG_DATA_HOME=$root/buildhome QUILM_FAKE_LOG=$log "$root/build/quilm-play" || :
check "build tree: the source themes are copied" same "$root/src/themes/es/FONT.TVK" "$root/buildhome/quilm/es/FONT.TVK"
check "build tree: the game beside it runs" [ "$(cat "$log/cwd")" = "$root/buildhome/quilm/es" ]

# --- No HOME: a message and status 2, and nothing made anywhere ---------------------------
for how in empty unset relative; do
  rm -f "$log"/*
  rc=0
  case $how in
    empty) (cd "$top" && HOME= XDG_DATA_HOME= QUILM_FAKE_LOG=$log "$play") 2>"$top/err" || rc=$? ;;
    unset) (cd "$top" && env -u HOME -u XDG_DATA_HOME QUILM_FAKE_LOG="$log" "$play") 2>"$top/err" || rc=$? ;;
    relative) (cd "$top" && HOME=rel XDG_DATA_HOME= QUILM_FAKE_LOG=$log "$play") 2>"$top/err" || rc=$? ;;
  esac
  check "HOME $how: status 2" [ "$rc" -eq 2 ]
  check "HOME $how: a line says why" grep -q "HOME is not set" "$top/err"
  check "HOME $how: the game is not started" [ ! -e "$log/cwd" ]
  check "HOME $how: no folder is made" absent "$top/.local" "$top/rel"
done

# --- Shipped themes whose names a line cannot hold -----------------------------------------
odd=$root/odd
mkdir -p "$odd/share/quilm/themes/es" "$odd/bin"
fake_game "$odd/bin/quilm"
make_launcher "$odd/bin/quilm-play" ../share/quilm/themes ""
for n in "DOS
LINIES" " BLANC" "x:HEX" "PLA"; do printf '%s\r\nA\r\n\r\n' "$n" >"$odd/share/quilm/themes/es/$n.TVK"; done
odd_run() { rm -f "$log"/*; HOME=$root/nohome XDG_DATA_HOME=$odd/home QUILM_FAKE_LOG=$log "$odd/bin/quilm-play" || :; }
odd_run
rm "$odd/home/quilm/es/DOS
LINIES.TVK" "$odd/home/quilm/es/ BLANC.TVK"
for n in "DOS
LINIES" " BLANC" "x:HEX" "PLA"; do printf '%s 2\r\nA\r\n\r\n' "$n" >"$odd/share/quilm/themes/es/$n.TVK"; done
odd_run
check "odd names: a theme with a line end stays deleted" [ ! -e "$odd/home/quilm/es/DOS
LINIES.TVK" ]
check "odd names: a theme with a leading blank stays deleted" [ ! -e "$odd/home/quilm/es/ BLANC.TVK" ]
check "odd names: x:HEX is updated" same "$odd/share/quilm/themes/es/x:HEX.TVK" "$odd/home/quilm/es/x:HEX.TVK"
check "odd names: PLA is updated" same "$odd/share/quilm/themes/es/PLA.TVK" "$odd/home/quilm/es/PLA.TVK"
check "odd names: one line a theme" [ "$(wc -l <"$odd/home/quilm/es/.shipped")" -eq 4 ]

# An older launcher's record of such names, in its one folder: a deleted theme stays deleted.
oldodd=$odd/oldhome/quilm
mkdir -p "$oldodd"
for n in "DOS
LINIES" "x:HEX"; do
  cp "$odd/share/quilm/themes/es/$n.TVK" "$oldodd/$n.TVK"
  printf '%s x:%s\n' "$(cksum <"$oldodd/$n.TVK" | cut -d' ' -f1-2)" "$(printf '%s' "$n.TVK" | od -An -v -tx1 | tr -d ' \n')" >>"$oldodd/.shipped"
done
rm "$oldodd/DOS
LINIES.TVK"
rm -f "$log"/*
HOME=$root/nohome XDG_DATA_HOME=$odd/oldhome QUILM_FAKE_LOG=$log "$odd/bin/quilm-play" || :
check "odd names, an older folder: a deleted theme stays deleted" [ ! -e "$oldodd/es/DOS
LINIES.TVK" ]
check "odd names, an older folder: x:HEX moves to its language" same "$odd/share/quilm/themes/es/x:HEX.TVK" "$oldodd/es/x:HEX.TVK"
check "odd names, an older folder: the others are copied" files "$oldodd/es/PLA.TVK" "$oldodd/es/ BLANC.TVK"

# --- The same, configured by the build from a source folder named as shell code ------------
# (CMake itself takes no quote, semicolon or line end in a source folder's name.)
tree="$top/source it's \$(touch PWNED) \`touch PWNED\`"
mkdir -p "$tree"
(cd "$src" && tar --exclude='./build*' --exclude=./.git --exclude='*/node_modules' -cf - .) | (cd "$tree" && tar -xf -)
if "$cmake" -S "$tree" -B "$tree/build" -DBUILD_TESTING=OFF >"$top/configure" 2>&1; then
  fake_game "$tree/build/quilm"
  rm -f "$log"/*
  HOME=$root/nohome XDG_DATA_HOME=$root/treehome QUILM_FAKE_LOG=$log "$tree/build/quilm-play" || :
  check "configured build: the source themes are copied" same "$tree/themes/es/ANIMALES.TVK" "$root/treehome/quilm/es/ANIMALES.TVK"
  check "configured build: the game beside it runs" [ "$(cat "$log/cwd")" = "$root/treehome/quilm/es" ]
  check "configured build: the Catalan folder has the Catalan themes" same "$tree/themes/ca/ANIMALS.TVK" "$root/treehome/quilm/ca/ANIMALS.TVK"
else
  cat "$top/configure"
  bad "configuring a source folder named as shell code"
fi

check "no folder name was run as a command" [ -z "$(find "$top" -name PWNED)" ]
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
