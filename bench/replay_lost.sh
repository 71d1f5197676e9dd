#!/bin/sh
# The headless replay of a session in which the disc fills: bench/session_lost.sh's twenty games,
# ten won and ten lost by time (goal: at least 18,000 x real time, as the session of games won in
# bench/machine.sh). A first run checks the session as written: status 1, nothing on stderr, the
# closing screen (640 x 350) at the last key, LETRAS holding ten scores of 270. Then BENCH_RUNS
# timed runs (7 unless told), each the whole process from just before it starts to its end, each
# required to end with status 1 and an empty stderr; machine time / real time as median (min-max).
# Then, with valgrind, the instructions of one run (callgrind; the same in every run: the replay is
# deterministic) and, with BENCH_PROFILE=1, its functions by instructions.
# Usage: bench/replay_lost.sh [build dir]   (default build/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
[ -x "$bin" ] || { echo "no $bin: build it first (sh scripts/build.sh)" >&2; exit 1; }
runs=${BENCH_RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

stats() {
  tr ' ' '\n' < "$1" | sed -n "s/^$2=//p" | sort -g | awk -v f="$3" '
    { v[NR] = $1 } END {
      if (NR == 0) { print "-"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf f " (" f "-" f ")\n", m, v[1], v[NR] }'
}

echo "machine: $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$work"
sh "$root/bench/session_lost.sh" . 20
played_ms=$(awk '/^wait/ {s += $2} /^click/ {s += 50} END {print s}' script.txt)
sed '$i shot closing.png' script.txt > check.txt
status=0
QUILM_SCRIPT=check.txt "$bin" > /dev/null 2> err.txt < /dev/null || status=$?
[ "$status" -eq 1 ] && [ ! -s err.txt ] || { echo "replay check: status $status, not 1: $(cat err.txt)" >&2; exit 1; }
size=$(od -An -tu4 -j16 -N8 --endian=big closing.png | awk '{print $1 "x" $2}')
[ "$size" = 640x350 ] || { echo "replay check: no closing screen at the end ($size)" >&2; exit 1; }
[ "$(od -An -c LETRAS | tr -d ' \n' | grep -o 270 | wc -l)" -eq 10 ] || { echo "replay check: LETRAS is not ten scores of 270" >&2; exit 1; }
rm -f LETRAS closing.png
: > replay.out
r=1
while [ "$r" -le "$runs" ]; do
  rm -f LETRAS
  status=0
  t0=$(date +%s%N)
  QUILM_SCRIPT=script.txt "$bin" > /dev/null 2> err.txt < /dev/null || status=$?
  t1=$(date +%s%N)
  [ "$status" -eq 1 ] && [ ! -s err.txt ] || { echo "replay run $r: status $status, not 1: $(cat err.txt)" >&2; exit 1; }
  awk -v ns=$((t1 - t0)) -v p="$played_ms" 'BEGIN { printf "real_ms=%.1f x=%.0f\n", ns / 1e6, p * 1e6 / ns }' >> replay.out
  r=$((r + 1))
done
echo "headless replay, 20 games (10 won, 10 lost by time): $((played_ms / 1000)) s of machine time, status 1 (closing screen) in each of $runs runs"
echo "  real time taken (ms):            $(stats replay.out real_ms %.1f)"
echo "  machine time / real time (x):    $(stats replay.out x %.0f)   goal >= 18000"
if command -v valgrind > /dev/null && [ "${BENCH_CALLGRIND:-1}" = 1 ]; then
  rm -f LETRAS
  status=0
  QUILM_SCRIPT=script.txt valgrind --tool=callgrind --callgrind-out-file=cg.out "$bin" > /dev/null 2> cg.txt < /dev/null || status=$?
  [ "$status" -eq 1 ] || { echo "callgrind run: status $status, not 1" >&2; exit 1; }
  echo "  instructions (callgrind, 1 run): $(sed -n 's/.*Collected : //p' cg.txt | awk '{printf "%.1f M (%.1f M a game)", $1 / 1e6, $1 / 20e6}')"
  [ "${BENCH_PROFILE:-0}" = 1 ] && callgrind_annotate --inclusive=no cg.out 2> /dev/null | sed -n '1,40p'
fi
