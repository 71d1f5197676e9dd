#!/bin/sh
# A hall of fame shared by two accounts of one group, one of whom attacks the other through the
# shared folder: links planted where the table is (to a file of the victim's, dangling, to a
# secret of mode 600, a hard link to it), root's game, and a first game started without the
# launcher at umask 022. The attacker may spoil the table, but the victim's game never writes,
# creates, reads or reveals any other file, and nobody is locked out. Needs root to make the
# accounts (status 77, skipped, otherwise); they are removed at the end.
# Usage: shared_attack_test.sh QUILM CMAKE SOURCE_DIR
set -eu
quilm=$1
cmake=$2
src=$3
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null || ! command -v runuser >/dev/null; then
  echo "skipped: making two accounts needs root, useradd and runuser"
  exit 77
fi
top=$(mktemp -d /tmp/quilm-attack.XXXXXX)
chmod 755 "$top"
tag=q$$
group=${tag}g attacker=${tag}a victim=${tag}v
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
check() {  # check WHAT COMMAND...
  what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}
# play WHO NAME [DIR]: one game as WHO, in the player's folder as the launcher makes it (a
# replay runs where it is started, so the launcher is run first to set the folder up, as it does
# on every run, with no vocabulary files to import), or in DIR without it (umask 022).
play() {
  who=$1
  sed "s/NAME/$2/" "$top/game.txt" >"$top/script-$who.txt"
  chmod 644 "$top/script-$who.txt"
  home=$top/home/$who
  [ "$who" = root ] && home=$top/home/root
  if [ $# -ge 3 ]; then
    runner="cd '$3' && umask 022 && exec '$top/bin/quilm'"
  else
    runner="umask 022 && env -u QUILM_SCRIPT XDG_DATA_DIRS='$top/none' '$top/bin/quilm-play' --import-system >/dev/null &&
      cd \"\$HOME/.local/share/quilm/es\" && exec '$top/bin/quilm-play' --here"
  fi
  set -- env HOME="$home" QUILM_SCRIPT="$top/script-$who.txt" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" sh -c "$runner"
  if [ "$who" = root ]; then "$@"; else runuser -u "$who" -- "$@"; fi >"$top/out-$who" 2>"$top/err-$who" </dev/null || :
}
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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
