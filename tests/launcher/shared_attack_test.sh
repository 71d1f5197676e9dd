#!/bin/sh
# A hall of fame shared by two accounts of one group, one of whom attacks the other through the
# shared folder: links planted where the table is (to a file of the victim's, dangling, to a
# secret of mode 600, a hard link to it), root's game, and a first game started without the
# launcher at umask 022; a hard link (made by root, standing in for fs.protected_hardlinks=0) to
# the player's own link, for the player and for root; a racer that swaps every file the game
# makes in the folder with a hard link to the victim's key, on a slowed disk; theme and
# quilm.conf links planted for `quilm --here`; a planted QUILM_RECORD. The attacker may spoil the
# table, but the victim's game never writes, creates, chmods, reads or reveals any other file,
# and nobody is locked out. Needs root to make the accounts (status 77, skipped, otherwise);
# they are removed at the end.
# Usage: shared_attack_test.sh QUILM CMAKE SOURCE_DIR [RACER DISK_SHIM]
set -eu
quilm=$1
cmake=$2
src=$3
racer=${4:-}
disk_shim=${5:-}
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null || ! command -v runuser >/dev/null; then
  echo "skipped: making two accounts needs root, useradd and runuser"
  exit 77
fi
top=$(mktemp -d /tmp/quilm-attack.XXXXXX)
chmod 755 "$top"
tag=q$$
# The shared table's group: the one name of it in this test.
group=${tag}g
attacker=${tag}a victim=${tag}v
cleanup() {
  userdel "$attacker" 2>/dev/null || :
  userdel "$victim" 2>/dev/null || :
  groupdel "$group" 2>/dev/null || :
  rm -rf "$top"
}
trap cleanup EXIT
groupadd "$group"
for u in "$attacker" "$victim"; do
  useradd -M -d "$top/home/$u" -s /bin/sh -U -G "$group" "$u"
  mkdir -p "$top/home/$u"
  chown "$u:$u" "$top/home/$u"
  chmod 700 "$top/home/$u"
done
vhome=$top/home/$victim

# The program, the launcher and one theme, where both accounts may run them.
mkdir -p "$top/bin" "$top/share/quilm/themes/es"
cp "$quilm" "$top/bin/quilm"
[ -z "$disk_shim" ] || cp "$disk_shim" "$top/bin/disk_shim.so"
cp "$src/tests/fixtures/halloffame/X.TVK" "$top/share/quilm/themes/es/X.TVK"
shared=$top/var/games/quilm
mkdir -p "$shared"
chgrp "$group" "$shared"
chmod 2775 "$shared"
"$cmake" -DQUILM_LAUNCHER_OUT="$top/bin/quilm-play" -DQUILM_LAUNCHER_THEMES=../share/quilm/themes \
  -DQUILM_LAUNCHER_SHARED="$shared" -P "$src/data/quilm-play.cmake"
# The theme tool that --import-system asks for; with no vocabulary files it is never run.
printf '#!/bin/sh\nexit 2\n' >"$top/bin/quilm-theme"
chmod 755 "$top/bin/quilm-theme"
chmod -R a+rX "$top/bin" "$top/share"
cp "$src/tests/fixtures/halloffame/one_game.txt" "$top/game.txt"
chmod 644 "$top/game.txt"

passed=0
failed=0
extra=
check() {  # check WHAT COMMAND...
  what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}
# play WHO NAME [DIR]: one game as WHO, in the player's folder as the launcher makes it (a
# replay runs where it is started, so the launcher is run first to set the folder up, as it does
# on every run, with no vocabulary files to import), or in DIR without it (umask 022), or in DIR
# by the launcher's `--here` when a fourth word is given.
play() {
  who=$1
  sed "s/NAME/$2/" "$top/game.txt" >"$top/script-$who.txt"
  chmod 644 "$top/script-$who.txt"
  home=$top/home/$who
  [ "$who" = root ] && home=$top/home/root
  if [ $# -ge 4 ]; then
    runner="cd '$3' && umask 022 && exec '$top/bin/quilm-play' --here"
  elif [ $# -ge 3 ]; then
    runner="cd '$3' && umask 022 && exec '$top/bin/quilm'"
  else
    runner="umask 022 && env -u QUILM_SCRIPT XDG_DATA_DIRS='$top/none' '$top/bin/quilm-play' --import-system >/dev/null &&
      cd \"\$HOME/.local/share/quilm/es\" && exec '$top/bin/quilm-play' --here"
  fi
  # $extra: more of the environment, NAME=VALUE words (a slow disk, a recording).
  # shellcheck disable=SC2086
  # A game that waits on what was planted is ended (status 124 in rc-WHO).
  set -- timeout 120 env HOME="$home" QUILM_SCRIPT="$top/script-$who.txt" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" $extra sh -c "$runner"
  rc=0
  if [ "$who" = root ]; then "$@"; else runuser -u "$who" -- "$@"; fi >"$top/out-$who" 2>"$top/err-$who" </dev/null || rc=$?
  echo "$rc" >"$top/rc-$who"
}
absent() { ! grep -q "$@"; }  # absent PATTERN FILE...: in none of them
as_attacker() { runuser -u "$attacker" -- sh -c "$1"; }
in_table() { grep -q "$1" "$shared/LETRAS"; }
nothing_beside() {  # nothing_beside FILE: no lock, scratch or other file the game makes
  [ -z "$(find "$(dirname "$1")" -maxdepth 1 \( -name "$(basename "$1").lock" -o -name "$(basename "$1").new-*" \))" ]
}

# The victim's first game makes the shared table; the attacker's game goes into it as well.
play "$victim" Victima
check "the victim's LETRAS links to the shared table" [ "$(readlink "$vhome/.local/share/quilm/LETRAS")" = "$shared/LETRAS" ]
check "the victim's game is in the shared table" in_table Victima
play "$attacker" Atacant
check "the other member's game is in the shared table too" in_table Atacant

# 1. A link planted in the table's place, to a file of the victim's: never written.
printf 'export PATH\n' >"$vhome/.bashrc"
chown "$victim:$victim" "$vhome/.bashrc"
chmod 644 "$vhome/.bashrc"
cp "$vhome/.bashrc" "$top/bashrc"
as_attacker "rm -f '$shared/LETRAS' && ln -s '$vhome/.bashrc' '$shared/LETRAS'"
play "$victim" Victima
check "a link to the victim's file: the file is as it was" cmp -s "$top/bashrc" "$vhome/.bashrc"
check "a link to the victim's file: nothing made beside it" nothing_beside "$vhome/.bashrc"
check "a link to the victim's file: a line says why" grep -q "made by another account" "$top/err-$victim"

# 2. A dangling link: no file of the attacker's choosing made in the victim's home.
as_attacker "rm -f '$shared/LETRAS' && ln -s '$vhome/made' '$shared/LETRAS'"
play "$victim" Victima
check "a dangling link: nothing made where it points" [ ! -e "$vhome/made" ]
check "a dangling link: nothing made beside it" nothing_beside "$vhome/made"

# 3. A secret of mode 600 behind a link, or behind a hard link (made here by root, as on a system
# that does not protect hard links): never read, never written into the shared folder.
printf 'https://victim:s3cr3t-token@example.org\n' >"$vhome/.git-credentials"
chown "$victim:$victim" "$vhome/.git-credentials"
chmod 600 "$vhome/.git-credentials"
cp "$vhome/.git-credentials" "$top/secret"
as_attacker "rm -f '$shared/LETRAS' && ln -s '$vhome/.git-credentials' '$shared/LETRAS'"
play "$victim" Victima
check "a link to a secret: the secret is as it was" cmp -s "$top/secret" "$vhome/.git-credentials"
check "a link to a secret: not revealed in the shared folder" [ -z "$(grep -rl s3cr3t "$shared" 2>/dev/null)" ]
rm -f "$shared/LETRAS"
ln "$vhome/.git-credentials" "$shared/LETRAS"
play "$victim" Victima
check "a hard link to a secret: the secret is as it was" cmp -s "$top/secret" "$vhome/.git-credentials"
check "a hard link to a secret: its only copy in the folder is the link itself" \
  [ "$(grep -rl s3cr3t "$shared" 2>/dev/null)" = "$shared/LETRAS" ]
check "a hard link to a secret: still the same file" [ "$(stat -c %i "$shared/LETRAS")" = "$(stat -c %i "$vhome/.git-credentials")" ]
rm -f "$shared/LETRAS"

# 4. Root: the launcher never puts root on the shared table, and root's game in the shared
# folder follows no link of another account's.
mkdir -p "$top/home/root"
play root Arrel
check "root: its own table, not the shared one" [ -f "$top/home/root/.local/share/quilm/LETRAS" ] &&
  [ ! -L "$top/home/root/.local/share/quilm/LETRAS" ]
printf 'root only\n' >"$top/rootsecret"
chmod 600 "$top/rootsecret"
cp "$top/rootsecret" "$top/rootsecret.was"
cp "$top/share/quilm/themes/es/X.TVK" "$shared/X.TVK"
as_attacker "rm -f '$shared/LETRAS' && ln -s '$top/rootsecret' '$shared/LETRAS'"
play root Arrel "$shared"
check "root in the shared folder: the root-only file is as it was" cmp -s "$top/rootsecret.was" "$top/rootsecret"
check "root in the shared folder: nothing made beside it" nothing_beside "$top/rootsecret"
check "root in the shared folder: not revealed" [ -z "$(grep -rl 'root only' "$shared" 2>/dev/null)" ]
rm -f "$shared/LETRAS" "$shared/LETRAS.lock"

# 5. A first game started without the launcher, at umask 022, in the shared folder: what it
# makes stays writable by the group, and the other member's next game goes in.
play "$victim" Primer "$shared"
check "umask 022: the table is group-writable" [ "$(stat -c %A "$shared/LETRAS" | cut -c6)" = w ]
check "umask 022: the lock file is group-writable" [ "$(stat -c %A "$shared/LETRAS.lock" | cut -c6)" = w ]
check "umask 022: the first game is in the table" in_table Primer
play "$attacker" Segon "$shared"
check "umask 022: the other member's game goes in" in_table Segon
check "umask 022: and the first stays" in_table Primer
# A lock file that its owner made unwritable for the group does not lock the others out.
chmod 644 "$shared/LETRAS.lock"
play "$attacker" Tercer "$shared"
check "a lock file the group may not write: the game goes in all the same" in_table Tercer

# 6. A hard link to the player's own link. The victim's own link in their home to a private file,
# hard-linked by root into the shared folder as the table: it is the victim's link, but it has
# two names there, so it is not followed; no lock or scratch file is made beside the private file.
printf 'dear diary: password=hunter2\n' >"$vhome/notes.txt"
chown "$victim:$victim" "$vhome/notes.txt"
chmod 600 "$vhome/notes.txt"
cp "$vhome/notes.txt" "$top/notes.was"
runuser -u "$victim" -- ln -s "$vhome/notes.txt" "$vhome/notes-link"
rm -f "$shared/LETRAS" "$shared/LETRAS.lock"
ln -P "$vhome/notes-link" "$shared/LETRAS"
play "$victim" Victima
check "a hard link to the victim's own link: the file is as it was" cmp -s "$top/notes.was" "$vhome/notes.txt"
check "a hard link to the victim's own link: nothing made beside it" nothing_beside "$vhome/notes.txt"
check "a hard link to the victim's own link: not shown" absent hunter2 "$top/out-$victim" "$top/err-$victim"
check "a hard link to the victim's own link: a line says why" grep -q "with a second name" "$top/err-$victim"
# And for root: a link of root's (as /etc/localtime is) hard-linked in, played in the folder.
mkdir -p "$top/rootonly"
chmod 755 "$top/rootonly"
ln -s "$top/rootsecret" "$top/rootonly/link"
rm -f "$shared/LETRAS"
ln -P "$top/rootonly/link" "$shared/LETRAS"
play root Arrel "$shared"
check "root and a hard link to root's link: the root-only file is as it was" cmp -s "$top/rootsecret.was" "$top/rootsecret"
check "root and a hard link to root's link: nothing made beside it" nothing_beside "$top/rootsecret"
check "root and a hard link to root's link: not shown" absent "root only" "$top/out-root" "$top/err-root"
rm -f "$shared/LETRAS" "$shared/LETRAS.lock" "$vhome/notes-link"

# 7. A racer: every file the game makes in the folder is swapped at once with a hard link to the
# victim's key (root makes the links, standing in for fs.protected_hardlinks=0), on a disk that
# takes 20 ms a write, an open and a close. First with nothing there (the game makes the table and its lock), then
# with the attacker's table and a lock file the victim may not write (it makes a new one).
if [ -n "$racer" ] && [ -n "$disk_shim" ]; then
  printf -- '-----BEGIN KEY----- victim-only-k3y\n' >"$vhome/key"
  chown "$victim:$victim" "$vhome/key"
  chmod 600 "$vhome/key"
  cp "$vhome/key" "$top/key.was"
  extra="LD_PRELOAD=$top/bin/disk_shim.so QUILM_SHIM_SLOW_US=20000 QUILM_SHIM_SLOW_OPEN_US=20000 ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"
  for start in empty made; do
    rm -f "$shared"/LETRAS* "$shared"/.racer-*
    if [ "$start" = made ]; then
      # The attacker's table and a lock file they made unwritable: the victim's game replaces it.
      saved=$extra
      extra=
      play "$attacker" Atacant "$shared"
      extra=$saved
      chmod 644 "$shared/LETRAS.lock"
    fi
    "$racer" "$shared" "$vhome/key" 8 >"$top/swaps" &
    racing=$!
    sleep 0.3
    play "$victim" Victima "$shared"
    : >"$shared/.racer-stop"
    wait "$racing" || :
    check "racer ($start): it swapped something" [ "$(cat "$top/swaps")" -gt 0 ]
    check "racer ($start): the key is as it was" cmp -s "$top/key.was" "$vhome/key"
    check "racer ($start): the key keeps its mode and owner" [ "$(stat -c '%a %U %G' "$vhome/key")" = "600 $victim $victim" ]
    check "racer ($start): the key not shown" absent k3y "$top/out-$victim" "$top/err-$victim"
    leaked=
    for f in "$shared"/* "$shared"/.[!.]*; do
      [ -f "$f" ] && grep -q k3y "$f" && [ "$(stat -c %i "$f")" != "$(stat -c %i "$vhome/key")" ] && leaked="$leaked $f"
    done
    check "racer ($start): no copy of the key in the folder (only its own hard links)" [ -z "$leaked" ]
  done
  extra=
  rm -f "$shared"/LETRAS* "$shared"/.racer-*
fi

# 8. `quilm --here` in the shared folder: a theme and quilm.conf planted as links to the victim's
# private file, and a theme that is a hard link to it (root-made): none is read or shown.
as_attacker "ln -s '$vhome/notes.txt' '$shared/DIARI.TVK' && ln -s '$vhome/notes.txt' '$shared/quilm.conf'"
ln "$vhome/notes.txt" "$shared/DIARI2.TVK"
play "$victim" Victima "$shared" here
check "--here: the planted links are not followed" grep -q "made by another account" "$top/err-$victim"
check "--here: nothing of the private file shown" absent -e hunter2 -e diary "$top/out-$victim" "$top/err-$victim"
check "--here: the private file is as it was" cmp -s "$top/notes.was" "$vhome/notes.txt"
check "--here: the game is played all the same" in_table Victima
rm -f "$shared/DIARI.TVK" "$shared/DIARI2.TVK" "$shared/quilm.conf"

# 9. QUILM_RECORD naming a link planted in the folder, or a hard link to the victim's file: the
# victim's file is neither truncated nor written.
as_attacker "ln -s '$vhome/.bashrc' '$shared/record.txt'"
ln "$vhome/.bashrc" "$shared/record2.txt"
for rec in record.txt record2.txt; do
  extra="QUILM_RECORD=$shared/$rec"
  play "$victim" Victima "$shared"
  check "QUILM_RECORD at a planted $rec: the victim's file is as it was" cmp -s "$top/bashrc" "$vhome/.bashrc"
  check "QUILM_RECORD at a planted $rec: a line says why" grep -q "cannot write the recording" "$top/err-$victim"
done
extra=
# A folder of the path swapped for the attacker's link to the victim's home.
as_attacker "ln -s '$vhome' '$shared/sub'"
extra="QUILM_RECORD=$shared/sub/.bashrc"
play "$victim" Victima "$shared"
check "QUILM_RECORD through a planted folder link: the victim's file is as it was" cmp -s "$top/bashrc" "$vhome/.bashrc"
extra=
rm -f "$shared/sub" "$shared/record.txt" "$shared/record2.txt"

# 10. Names that are terminal commands: the attacker's links named with an escape sequence and
# with a right-to-left override, in the folder that `quilm --here` lists. The line saying that
# they are not followed shows those characters as '?'.
esc=$(printf '\033')
rlo=$(printf '\342\200\256')
as_attacker "ln -s '$vhome/notes.txt' '$shared/E${esc}]2;pwned$(printf '\007').TVK' &&
  ln -s '$vhome/notes.txt' '$shared/B${rlo}KVT.TVK'"
play "$victim" Victima "$shared" here
check "names with escapes: the links are named as not followed" grep -q "made by another account" "$top/err-$victim"
check "names with escapes: no escape sequence reaches the terminal" absent -e "$esc" -e "$rlo" "$top/err-$victim"
rm -f "$shared"/*.TVK
cp "$top/share/quilm/themes/es/X.TVK" "$shared/X.TVK"

# 11. Every name the game reads or writes beside the table, planted as each kind of thing that is
# not the game's: the attacker's link to the victim's diary, a hard link to it (made by root), a
# dangling link into the victim's home, a FIFO, a folder, a device that never ends. The victim's
# game by `quilm --here` in the shared folder neither waits for ever nor reads, shows or changes
# the diary, nor makes anything in the victim's home; and its finished record is in the table or
# kept. At LETRAS.old the table is 1 MB of what is no table, which the game moves aside.
for name in LETRAS LETRAS.lock LETRAS.pending LETRAS.old LETRAS.new-0123456789ab quilm.conf; do
  for kind in link hard dangling fifo folder device; do
    rm -rf "$shared"/LETRAS* "$shared/quilm.conf" "$vhome/made"
    play "$attacker" Atacant "$shared"
    [ "$name" != LETRAS.old ] || as_attacker "head -c 1048576 /dev/urandom >'$shared/LETRAS'"
    rm -f "$shared/$name"
    case $kind in
      link) as_attacker "ln -s '$vhome/notes.txt' '$shared/$name'" ;;
      hard) ln "$vhome/notes.txt" "$shared/$name" ;;
      dangling) as_attacker "ln -s '$vhome/made' '$shared/$name'" ;;
      fifo) as_attacker "mkfifo '$shared/$name'" ;;
      folder) as_attacker "mkdir '$shared/$name'" ;;
      device) mknod -m 666 "$shared/$name" c 1 5 ;;
    esac
    play "$victim" Victima "$shared" here
    what="$kind at $name"
    check "$what: the game ends" [ "$(cat "$top/rc-$victim")" != 124 ]
    check "$what: the diary is as it was" cmp -s "$top/notes.was" "$vhome/notes.txt"
    check "$what: the diary keeps its mode" [ "$(stat -c '%a %U' "$vhome/notes.txt")" = "600 $victim" ]
    check "$what: the diary not shown" absent -e hunter2 -e diary "$top/out-$victim" "$top/err-$victim"
    check "$what: nothing made in the victim's home" [ ! -e "$vhome/made" ]
    check "$what: nothing made beside the diary" nothing_beside "$vhome/notes.txt"
    if [ "$name" != LETRAS ]; then
      check "$what: the finished record is in the table or kept" \
        sh -c "for f in '$shared/LETRAS' '$shared/LETRAS.pending'; do [ -f \"\$f\" ] && grep -q Victima \"\$f\" && exit 0; done; exit 1"
    fi
  done
done
rm -rf "$shared"/LETRAS* "$shared/quilm.conf"

# 12. The launcher opening a theme file (a file manager's double click) plays it in a folder of
# its own, linked to the player's table: with the shared LETRAS replaced by the attacker's link to
# the victim's diary, the diary is neither read nor written.
mkdir -p "$top/bin2"
# shellcheck disable=SC2016
printf '#!/bin/sh\nQUILM_SCRIPT=$WRAP_SCRIPT exec %s "$@"\n' "$top/bin/quilm" >"$top/bin2/quilm"
printf '#!/bin/sh\nexit 0\n' >"$top/bin2/quilm-theme"
chmod 755 "$top/bin2" "$top/bin2/quilm" "$top/bin2/quilm-theme"
"$cmake" -DQUILM_LAUNCHER_OUT="$top/bin2/quilm-play" -DQUILM_LAUNCHER_THEMES="$top/share/quilm/themes" \
  -DQUILM_LAUNCHER_SHARED="$shared" -P "$src/data/quilm-play.cmake"
chmod 755 "$top/bin2/quilm-play"
play "$victim" Victima
as_attacker "rm -f '$shared/LETRAS' && ln -s '$vhome/notes.txt' '$shared/LETRAS'"
cp "$top/share/quilm/themes/es/X.TVK" "$vhome/X.TVK"
chown "$victim" "$vhome/X.TVK"
sed "s/NAME/Obert/" "$top/game.txt" >"$top/script-open.txt"
chmod 644 "$top/script-open.txt"
runuser -u "$victim" -- timeout 120 env HOME="$vhome" WRAP_SCRIPT="$top/script-open.txt" XDG_DATA_DIRS="$top/none" \
  sh -c "cd '$vhome' && umask 022 && exec '$top/bin2/quilm-play' es X.TVK" >"$top/out-open" 2>"$top/err-open" </dev/null || :
check "a theme opened: the diary is as it was" cmp -s "$top/notes.was" "$vhome/notes.txt"
check "a theme opened: nothing made beside the diary" nothing_beside "$vhome/notes.txt"
check "a theme opened: the diary not shown" absent -e hunter2 -e diary "$top/out-open" "$top/err-open"
check "a theme opened: the planted link is named" grep -q "made by another account" "$top/err-open"
rm -f "$shared/LETRAS"
# And a table that cannot be written then (made read-only by its owner): the finished record is
# kept in the player's own folder, not in the room that goes when the game ends.
play "$attacker" Atacant
chmod 444 "$shared/LETRAS"
runuser -u "$victim" -- timeout 120 env HOME="$vhome" WRAP_SCRIPT="$top/script-open.txt" XDG_DATA_DIRS="$top/none" \
  sh -c "cd '$vhome' && umask 022 && exec '$top/bin2/quilm-play' es X.TVK" >"$top/out-open" 2>"$top/err-open" </dev/null || :
check "a theme opened, the table read-only: the record is kept in the player's folder" \
  grep -q Obert "$vhome/.local/share/quilm/es/LETRAS.pending"
rm -f "$shared/LETRAS"

# 13. The records a game keeps when the shared table cannot take them are the player's, in the
# player's own folder: a LETRAS.pending planted beside the shared table puts nothing in it, and a
# table made read-only by its owner leaves the victim's record in the victim's folder.
rm -f "$shared"/LETRAS*
play "$attacker" Atacant
as_attacker "printf 'Injectat                999' >'$shared/LETRAS.pending'"
play "$victim" Victima
check "a LETRAS.pending planted beside the shared table: the victim's game goes in" in_table Victima
check "a LETRAS.pending planted beside the shared table: nothing of it goes in" absent Injectat "$shared/LETRAS"
rm -f "$shared/LETRAS.pending" "$vhome/.local/share/quilm/es/LETRAS.pending"
chmod 444 "$shared/LETRAS"
play "$victim" Guardat
check "a read-only shared table: the record kept in the victim's folder" \
  grep -q Guardat "$vhome/.local/share/quilm/es/LETRAS.pending"
check "a read-only shared table: nothing kept beside the table" [ ! -e "$shared/LETRAS.pending" ]
rm -f "$shared"/LETRAS*

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
