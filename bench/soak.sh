#!/bin/sh
# The soak: many games in a row, headless, with the same theme and the same moves each game.
#  1. The program itself, 500 games in one run: it must end at the script's end (status 3) with
#     a valid LETRAS, and its peak memory must not pass by more than 1 MiB that of a run of the
#     same script stopped after 50 games (NO instead of SI), which holds the same script in
#     memory. The time of the 500 games is shown.
#  2. With a soak driver (quilm_soak, built with -DQUILM_FUZZ=ON, best with -DQUILM_SANITIZE=ON
#     for LeakSanitizer): the same 500 games in-process, LETRAS, the far heap and the process's
#     heap looked at after every game.
#  3. Under Valgrind, if installed: 3 games, no memory error and no leak.
# Usage: bench/soak.sh [build dir [soak driver]]   (defaults: build/, build-fuzz/fuzz/quilm_soak
# when it exists). QUILM_SOAK_GAMES changes the 500.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
driver=${2:-$root/build-fuzz/fuzz/quilm_soak}
case "$driver" in /*) ;; *) driver="$PWD/$driver" ;; esac
[ -x "$bin" ] || { echo "soak: no program at $bin (build it first)"; exit 2; }
games=${QUILM_SOAK_GAMES:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "soak: FAIL: $*"; failed=1; }

. "$root/bench/games.sh"
theme() { won_theme "$1/SOAK.TVK" Soak; }
script() { won_games "$@"; }

# LETRAS as every game leaves it: ten records of a 24-character name and a 3-character score.
letras_ok() {
  [ -f "$1/LETRAS" ] && [ "$(wc -c < "$1/LETRAS")" -eq 270 ] &&
    LC_ALL=C grep -aEq '^(.{24}( {2}[0-9]| [0-9]{2}|[0-9]{3})){10}$' "$1/LETRAS"
}

# Runs the script of n games in a fresh folder, stopped after game k if given; sets rss (peak
# KiB) and secs.
run_games() {
  dir="$work/games-$1-${2:-all}"
  mkdir "$dir"
  theme "$dir"
  script "$@" > "$dir/script.txt"
  if [ -n "${2:-}" ]; then want=1; played=$2; else want=3; played=$1; fi
  status=0
  (cd "$dir" && QUILM_SCRIPT=script.txt /usr/bin/time -f '%M %e' -o time.txt "$bin" > /dev/null 2> err.txt < /dev/null) ||
    status=$?
  [ "$status" -eq "$want" ] || fail "$played games: status $status, not $want: $(cat "$dir/err.txt")"
  letras_ok "$dir" || fail "$played games: LETRAS is not ten 27-byte records: $(od -c "$dir/LETRAS" | head -5)"
  rss=$(tail -n 1 "$dir/time.txt" | cut -d' ' -f1)
  secs=$(tail -n 1 "$dir/time.txt" | cut -d' ' -f2)
  echo "soak: $played games in one run: status $status, peak memory $rss KiB, $secs s"
}

run_games "$games" 50
rss50=$rss
run_games "$games"
rss500=$rss
[ "$rss500" -le $((rss50 + 1024)) ] || fail "peak memory grew from $rss50 KiB (50 games) to $rss500 KiB ($games games)"
echo "soak: LETRAS after $games games:"
od -An -c "$work/games-$games-all/LETRAS" | head -4

if [ -x "$driver" ]; then
  dir="$work/inprocess"
  mkdir "$dir"
  theme "$dir"
  script "$games" > "$dir/script.txt"
  start=$(date +%s)
  (cd "$dir" && "$driver" script.txt "$games" < /dev/null) || fail "in-process soak (see above)"
  echo "soak: in-process, $(( $(date +%s) - start )) s"
else
  echo "soak: no soak driver at $driver: in-process checks skipped"
fi

if command -v valgrind > /dev/null 2>&1; then
  dir="$work/valgrind"
  mkdir "$dir"
  theme "$dir"
  script 3 > "$dir/script.txt"
  status=0
  (cd "$dir" && QUILM_SCRIPT=script.txt valgrind -q --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect "$bin" > /dev/null 2> err.txt < /dev/null) || status=$?
  if [ "$status" -eq 3 ]; then
    echo "soak: valgrind, 3 games: no error, no leak"
  else
    fail "valgrind, 3 games: status $status"
    cat "$dir/err.txt"
  fi
fi

[ "$failed" -eq 0 ] && echo "soak: ok"
exit "$failed"
