#!/bin/sh
# Measures, by hand, on this machine:
#  1. the window build under Xvfb: CPU used over 10 s while the game waits on its title screen
#     (goal: under 1 % of one core), and peak memory (VmHWM);
#  2. a headless replay: virtual time played against real time taken (goal: at least 100 x).
# Usage: bench/machine.sh [build dir]   (needs xvfb; run scripts/deps.sh test first)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root"/themes/*.TVK "$work"/ 2>/dev/null || printf 'Prova\r\nA\r\nx\r\n' > "$work/PROVA.TVK"
cd "$work"

n=97
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=:$n SDL_AUDIODRIVER=dummy "$bin" >/dev/null 2>&1 &
pid=$!
sleep 3   # start-up and the fade-in
ticks=$(getconf CLK_TCK)
t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep 10
t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
hwm=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
echo "idle CPU over 10 s: $(echo "$t0 $t1 $ticks" | awk '{printf "%.2f", ($2 - $1) / $3 / 10 * 100}') % of one core"
echo "peak memory: $(echo "$hwm" | awk '{printf "%.1f", $1 / 1024}') MiB"

# A replay: the title screen, a game in which every key is clicked, the end panel.
{
  echo "wait 1500"; echo "key 13"; echo "wait 500"
  for row in 407 452; do
    c=0
    while [ $c -lt 14 ]; do echo "click $((27 + 45 * c)) $row"; echo "key 83"; echo "wait 2500"; c=$((c + 1)); done
  done
  echo "key 13"; echo "wait 5000"
} > script.txt
start=$(date +%s.%N)
QUILM_SCRIPT=script.txt "$bin" >/dev/null 2>&1 || true
end=$(date +%s.%N)
virtual=$(awk '/^wait/ {s += $2} /^click/ {s += 50} END {print s / 1000}' script.txt)
echo "headless replay: ${virtual} s of virtual time in $(echo "$start $end" | awk '{printf "%.3f", $2 - $1}') s: $(echo "$start $end $virtual" | awk '{printf "%.0f", $3 / ($2 - $1)}') x real time"
