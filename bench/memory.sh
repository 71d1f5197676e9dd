#!/bin/sh
# Measures, by hand, the window's peak memory and what it is made of, beside the SDL floor
# (bench/floor_sdl.c) with a window of the same size: under Xvfb at 1920 x 1080 with a PulseAudio
# null sink (bench/desktop.sh), through bench/first_frame.c, BENCH_RUNS runs (5 unless told) of
#   window:      Quilm's 1280 x 960 window, Enter, then a click on B (a right letter and its
#                sound; the game takes its letters from the mouse), 4 s on;
#   full screen: the same with Alt+Enter before the letter (the window made 1920 x 1080, the
#                picture 1440 x 1080 in its middle);
#   the floor at 1280 x 960 and at 1920 x 1080, 4 s after a key made it sound.
# At the end of each run, from /proc/PID/status: VmHWM (the peak), and what is resident then:
# RssAnon (the heap, the stacks, the program's and the libraries' data), RssFile (code and data
# mapped from files: the program and its shared libraries), RssShmem (the window's surface, an X
# shared-memory segment). Medians (min-max), MiB.
# Usage: bench/memory.sh [build dir]   (default build/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
[ -x "$bin" ] || { echo "no $bin: build it first (sh scripts/build.sh)" >&2; exit 1; }
runs=${BENCH_RUNS:-5}
work=$(mktemp -d)
. "$root/bench/desktop.sh"
trap bench_cleanup EXIT
trap 'exit 130' INT TERM
bench_install xvfb xdotool pulseaudio pulseaudio-utils dbus libx11-dev libxext-dev libsdl2-dev gcc
cc -O2 -o "$work/first_frame" "$root/bench/first_frame.c" -lX11 -lXext
cc -O2 -o "$work/floor_sdl" "$root/bench/floor_sdl.c" $(sdl2-config --cflags --libs)
bench_session
mkdir "$work/window"
cd "$work/window"
printf 'Prova\r\nBC\r\nx\r\n' > PROVA.TVK   # one answer, B C
focus='xdotool windowfocus --sync $FF_WINDOW'
# A click at window position (X, Y): B is at (72, 407) of the picture.
click() { echo "xdotool mousemove --window \$FF_WINDOW $1 $2 click 1"; }

# run NAME ACTION... -- PROGRAM...: one run, its figures appended to $work/NAME.out.
run() {
  name=$1
  shift
  rm -f LETRAS "$work/status"
  bench_xvfb 1920x1080
  line=$("$work/first_frame" -s 3 -i 1 -w 4 "$@" < /dev/null 2>> "$work/log") || line=failed
  bench_xvfb_end
  case "$line" in *failed*) echo "$name failed: $line" >&2; tail -n 20 "$work/log" >&2; exit 1 ;; esac
  awk '/^(VmHWM|RssAnon|RssFile|RssShmem):/ { sub(":", "", $1); printf "%s=%s ", $1, $2 } END { print "" }' \
    "$work/status" >> "$work/$name.out"
}

stats() {
  tr ' ' '\n' < "$1" | sed -n "s/^$2=//p" | sort -g | awk '
    { v[NR] = $1 / 1024 } END {
      if (NR == 0) { print "-"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.1f (%.1f-%.1f)\n", m, v[1], v[NR] }'
}

r=1
while [ "$r" -le "$runs" ]; do
  run window -a "$focus key Return" -a "$(click 144 814)" -A "cat /proc/\$FF_PID/status > $work/status" -- "$bin"
  run full -a "$focus key Return" -a "$focus key alt+Return" -a "$(click 402 916)" \
    -A "cat /proc/\$FF_PID/status > $work/status" -- "$bin"
  run floor -A "$focus key space" -A "cat /proc/\$FF_PID/status > $work/status" -- "$work/floor_sdl" 1280 960
  run floor_full -A "$focus key space" -A "cat /proc/\$FF_PID/status > $work/status" -- "$work/floor_sdl" 1920 1080
  r=$((r + 1))
done
echo "peak memory after a sound, $runs runs, MiB: median (min-max)"
printf '  %-34s %-18s %-18s %-18s %-18s\n' "" VmHWM RssAnon RssFile RssShmem
for n in window full floor floor_full; do
  case $n in
    window) label="Quilm, 1280 x 960 window" ;;
    full) label="Quilm, full screen 1920 x 1080" ;;
    floor) label="SDL floor, 1280 x 960" ;;
    floor_full) label="SDL floor, 1920 x 1080" ;;
  esac
  printf '  %-34s %-18s %-18s %-18s %-18s\n' "$label" "$(stats "$work/$n.out" VmHWM)" \
    "$(stats "$work/$n.out" RssAnon)" "$(stats "$work/$n.out" RssFile)" "$(stats "$work/$n.out" RssShmem)"
done
echo "  goals: window <= 15, full screen at 1080p <= 19"
