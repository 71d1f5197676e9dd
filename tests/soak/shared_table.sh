#!/bin/sh
# A classroom's table: 300 copies of the program finish their games at once on one LETRAS, every
# write and rename slowed by 2 ms (the disk shim), while a script holds the table's flock as they
# pile up. No copy may end on the error screen, and the table must be exactly the ten best of
# all their scores. Then the same with a fifth of them killed in the middle of writing the table:
# the table must be exactly the ten best of the copies that finished, and the next game removes
# the scratch files the killed ones left.
# Usage: shared_table.sh QUILM DISK_SHIM   (QUILM_SOAK_COPIES=N for another number of copies)
set -eu
quilm=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shim=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
src=$(cd "$(dirname "$0")/../.." && pwd)
copies=${QUILM_SOAK_COPIES:-300}
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
template=$src/tests/replays/hall_of_fame_copy.txt
theme=$src/tests/fixtures/halloffame/X.TVK

# Copy i's wait before its winning letter: the first 30 a second apart (30 different scores, two
# points a second, of which the ten best go in), the rest 35 s and more (lower, many equal).
wait_of() {
  if [ "$1" -lt 30 ]; then echo $((500 + 1000 * $1)); else echo $((35000 + 1000 * ($1 % 20))); fi
}
name_of() { printf 'Copia%03d' "$1"; }
script() {  # script I FILE
  sed "s/@WAIT@/$(wait_of "$1")/; s/@NAME@/$(name_of "$1")/" "$template" >"$2"
}

# Each wait's score, from a game alone in a folder of its own.
mkdir "$top/alone"
for i in $(seq 0 49); do
  d=$top/alone/$(wait_of "$i")
  mkdir "$d"
  cp "$theme" "$d/X.TVK"
  script "$i" "$d/s.txt"
  (cd "$d" && QUILM_SCRIPT="$d/s.txt" "$quilm" >/dev/null 2>&1) || :
done
score_of() { head -c 27 "$top/alone/$(wait_of "$1")/LETRAS" | tail -c 3 | tr -d ' '; }

failed=0
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}

# round NAME KILLED: all copies at once in a folder of their own; copies whose number is in the
# list KILLED (spaces around each) die in the middle of writing the table.
round() {
  d=$top/$1
  mkdir "$d"
  cp "$theme" "$d/X.TVK"
  : >"$d/LETRAS"
  : >"$d/LETRAS.lock"
  exec 9<"$d/LETRAS.lock"
  flock -x 9
  pids=
  for i in $(seq 0 $((copies - 1)) | shuf); do
    script "$i" "$d/$i.txt"
    die=
    case "$2" in *" $i "*) die=LETRAS.new- ;; esac
    (cd "$d" && exec env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 \
      QUILM_SHIM_SLOW_US=2000 QUILM_SHIM_DIE="$die" QUILM_SCRIPT="$d/$i.txt" "$quilm" \
      >"$d/$i.out" 2>"$d/$i.err" </dev/null 9<&-) &
    pids="$pids $!"
  done
  sleep 2
  exec 9<&-  # the script's flock given back: they all write now, in turn
  for p in $pids; do wait "$p" 2>/dev/null || :; done
  expected=$top/$1.expected
  : >"$expected.all"
  for i in $(seq 0 $((copies - 1))); do
    case "$2" in
      *" $i "*) continue ;;
    esac
    grep -q "A T E N C I O N" "$d/$i.out" && fail "$1: copy $i ended on the error screen: $(cat "$d/$i.err")"
    printf '%s %s\n' "$(score_of "$i")" "$(name_of "$i")" >>"$expected.all"
  done
  sort -k1,1nr -k2 "$expected.all" | head -n 10 | awk '{print $2, $1}' >"$expected"
  # The table as name and score a row.
  fold -w 27 "$d/LETRAS" | awk '{ s = substr($0, 25, 3) + 0; n = substr($0, 1, 24); sub(/ +$/, "", n); print n, s }' \
    >"$top/$1.table"
  cmp -s "$expected" "$top/$1.table" || fail "$1: the table is not the ten best:
$(paste "$expected" "$top/$1.table")"
}

round together " "
[ -z "$(find "$top/together" -name 'LETRAS.new-*')" ] || fail "together: a scratch file is left"
killed=" "
for i in $(seq 0 $((copies - 1))); do [ $((i % 5)) -eq 2 ] && killed="$killed$i "; done
round killed "$killed"
# The next game that holds the lock takes the killed copies' scratch files away.
(cd "$top/killed" && script 299 next.txt && QUILM_SCRIPT="$top/killed/next.txt" "$quilm" >/dev/null 2>&1) || :
[ -z "$(find "$top/killed" -name 'LETRAS.new-*')" ] || fail "killed: scratch files left after the next game"

echo "shared table soak: $copies copies, $failed failures"
[ "$failed" -eq 0 ]
