#!/bin/sh
# Measures Quilm alone, by hand, on this machine (medians with min-max of BENCH_RUNS runs, 7 unless
# told):
#  1. a headless replay of a whole session (bench/session.sh: twenty won games, NO, the closing
#     screen's key): machine time played / real time taken (goal: at least 18,000 x). Every run
#     must end with status 1 and nothing on stderr: a replay that went otherwise (3, "script
#     ended"; 2, an error) fails the bench instead of counting a short run. The real time is the
#     whole process, start-up included, from just before it is started to its end. With valgrind,
#     the instructions of one run (callgrind; the same in every run).
#  2. the window under Xvfb, with a PulseAudio server and its null sink (bench/desktop.sh), through
#     bench/first_frame.c: CPU of the program's threads (% of a core), their wake-ups a second
#     (context switches) and the sound server's CPU, over 10 s each on
#       the title screen before any sound (from 5 s after launch),
#       a game with the clock running, before any sound (4 s after Enter),
#       the same game after a sound (4 s after a right letter; peak memory VmHWM here),
#       the waiting screen after a sound ("press a key" at the game's end, 4 s after its last
#       letter, by when the voice has been closed);
#     and in the same runs, each after Quilm's, the floor of a window with a clock:
#     bench/floor_sdl.c with "tick", a 1280 x 960 SDL window that fills a 200 x 200 square once a
#     second, over 10 s from 5 s after its launch (goals for the game with the clock running: at
#     most 4 wake-ups a second and 2 x the floor's CPU).
#  3. the latency a closed voice adds to a tone: bench/voice_open.c opens SDL's audio device against
#     the same sound server 20 times, as the window does after a silence (goal: under a frame,
#     16.7 ms).
# Usage: bench/machine.sh [build dir]   (default build/; installs xvfb, xdotool, pulseaudio if missing)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
[ -x "$bin" ] || { echo "no $bin: build it first (sh scripts/build.sh)" >&2; exit 1; }
runs=${BENCH_RUNS:-7}
work=$(mktemp -d)
. "$root/bench/desktop.sh"
trap bench_cleanup EXIT
trap 'exit 130' INT TERM
bench_install xvfb xdotool pulseaudio pulseaudio-utils dbus libx11-dev libxext-dev libsdl2-dev gcc imagemagick

# stats FILE FIELD FORMAT [SCALE]: "median (min-max)" of FIELD=value over the lines of FILE.
stats() {
  tr ' ' '\n' < "$1" | sed -n "s/^$2=//p" | sort -g | awk -v f="$3" -v s="${4:-1}" '
    { v[NR] = $1 / s } END {
      if (NR == 0) { print "-"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf f " (" f "-" f ")\n", m, v[1], v[NR] }'
}

echo "machine: $(nproc) CPUs, $(sed -n 's/^model name\t*: //p' /proc/cpuinfo | head -1), load average $(cut -d' ' -f1-3 /proc/loadavg)"

# --- 1. The headless replay ---
mkdir "$work/replay"
cd "$work/replay"
sh "$root/bench/session.sh" . 20
played_ms=$(awk '/^wait/ {s += $2} /^click/ {s += 50} END {print s}' script.txt)
# One run to check the session as written: the closing screen (640 x 350) is on at the last key,
# and every game entered its score, 270 (a lost game scores 0 and puts the clicks out of step).
sed '$i shot closing.png' script.txt > check.txt
status=0
QUILM_SCRIPT=check.txt "$bin" > /dev/null 2> err.txt < /dev/null || status=$?
[ "$status" -eq 1 ] && [ ! -s err.txt ] || { echo "replay check: status $status, not 1: $(cat err.txt)" >&2; exit 1; }
[ "$(identify -format '%wx%h' closing.png)" = 640x350 ] || { echo "replay check: no closing screen at the end" >&2; exit 1; }
[ "$(od -An -c LETRAS | tr -d ' \n' | grep -o 270 | wc -l)" -eq 10 ] || { echo "replay check: LETRAS is not ten scores of 270" >&2; exit 1; }
rm -f LETRAS closing.png
: > "$work/replay.out"
r=1
while [ "$r" -le "$runs" ]; do
  rm -f LETRAS
  status=0
  t0=$(date +%s%N)
  QUILM_SCRIPT=script.txt "$bin" > /dev/null 2> err.txt < /dev/null || status=$?
  t1=$(date +%s%N)
  [ "$status" -eq 1 ] && [ ! -s err.txt ] || { echo "replay run $r: status $status, not 1: $(cat err.txt)" >&2; exit 1; }
  echo "real_ms=$(( (t1 - t0) / 1000 )) x=$(( played_ms * 1000000 / (t1 - t0) ))" | awk '{ split($1, a, "="); printf "real_ms=%.1f %s\n", a[2] / 1000, $2 }' >> "$work/replay.out"
  r=$((r + 1))
done
echo
echo "headless replay, 20 games: $((played_ms / 1000)) s of machine time, status 1 (closing screen) in each of $runs runs"
echo "  real time taken (ms):            $(stats "$work/replay.out" real_ms %.1f)"
echo "  machine time / real time (x):    $(stats "$work/replay.out" x %.0f)   goal >= 18000"
if command -v valgrind > /dev/null && [ "${BENCH_CALLGRIND:-1}" = 1 ]; then
  rm -f LETRAS
  status=0
  QUILM_SCRIPT=script.txt valgrind --tool=callgrind --callgrind-out-file=cg.out "$bin" > /dev/null 2> cg.txt < /dev/null || status=$?
  [ "$status" -eq 1 ] || { echo "callgrind run: status $status, not 1" >&2; exit 1; }
  echo "  instructions (callgrind, 1 run): $(sed -n 's/.*Collected : //p' cg.txt | awk '{printf "%.1f M (%.1f M a game)", $1 / 1e6, $1 / 20e6}')"
fi

# --- 2. The window ---
cc -O2 -o "$work/first_frame" "$root/bench/first_frame.c" -lX11 -lXext
cc -O2 -o "$work/floor_sdl" "$root/bench/floor_sdl.c" $(sdl2-config --cflags --libs)
bench_session
mkdir "$work/window"
cd "$work/window"
printf 'Prova\r\nBC\r\nx\r\n' > PROVA.TVK   # one answer, B C: two right letters end the game
: > "$work/window.out"
: > "$work/floor.out"
r=1
while [ "$r" -le "$runs" ]; do
  rm -f LETRAS
  bench_xvfb
  # The picture is shown at twice its size: B is at (72, 407) of the picture, C at (117, 407).
  line=$("$work/first_frame" -s 5 -i 10 -w 4 -S "$pulse" \
    -a 'xdotool windowfocus --sync $FF_WINDOW key Return' \
    -a 'xdotool mousemove --window $FF_WINDOW 144 814 click 1' \
    -a 'xdotool mousemove --window $FF_WINDOW 234 814 click 1' \
    -- "$bin" 2>> "$work/window.log" < /dev/null) || line=failed
  bench_xvfb_end
  case "$line" in *failed*) echo "window run $r failed: $line" >&2; tail -n 20 "$work/window.log" >&2; exit 1 ;; esac
  echo "$line" >> "$work/window.out"
  bench_xvfb
  floor=$("$work/first_frame" -s 5 -i 10 -- "$work/floor_sdl" 1280 960 tick 2>> "$work/window.log" < /dev/null) || floor=failed
  bench_xvfb_end
  case "$floor" in *failed*) echo "floor run $r failed: $floor" >&2; exit 1 ;; esac
  echo "$floor" >> "$work/floor.out"
  r=$((r + 1))
done
w=$work/window.out
echo
echo "window under Xvfb, PulseAudio null sink; $runs runs; 10 s spans; CPU in % of one core"
printf '  %-44s %-24s %-22s %-24s\n' "" "program CPU" "wake-ups/s" "sound server CPU"
printf '  %-44s %-24s %-22s %-24s\n' "title screen, before any sound" "$(stats $w run_pct %.4f)" "$(stats $w wake_s %.1f)" "$(stats $w srv_pct %.4f)"
printf '  %-44s %-24s %-22s %-24s\n' "game, clock running, before a sound" "$(stats $w a1_run_pct %.4f)" "$(stats $w a1_wake_s %.1f)" "$(stats $w a1_srv_pct %.4f)"
printf '  %-44s %-24s %-22s %-24s\n' "game, clock running, after a sound" "$(stats $w a2_run_pct %.4f)" "$(stats $w a2_wake_s %.1f)" "$(stats $w a2_srv_pct %.4f)"
printf '  %-44s %-24s %-22s %-24s\n' "waiting screen after a sound" "$(stats $w a3_run_pct %.4f)" "$(stats $w a3_wake_s %.1f)" "$(stats $w a3_srv_pct %.4f)"
awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } print "both=" v["a3_run_pct"] + v["a3_srv_pct"] }' "$w" > "$work/both.out"
echo "  waiting screen after a sound, program + sound server: $(stats "$work/both.out" both %.4f) %   goal <= 0.05"
printf '  %-44s %-24s %-22s\n' "the floor: a window redrawn once a second" "$(stats "$work/floor.out" run_pct %.4f)" "$(stats "$work/floor.out" wake_s %.1f)"
# Each run's game against the floor run just after it.
paste -d' ' "$w" "$work/floor.out" | awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == "a1_run_pct") g = kv[2]; if (kv[1] == "run_pct") f = kv[2] } print "ratio=" (f > 0 ? g / f : 0) }' > "$work/ratio.out"
echo "  game with the clock running before a sound / the floor, CPU: $(stats "$work/ratio.out" ratio %.2f) x   goal <= 2 x, and <= 4 wake-ups/s"
echo "  game with the clock running after a sound: goal <= 0.1 % and <= 10 wake-ups/s"
echo "  peak memory (VmHWM), in a game after a sound (MiB): $(stats $w a2_hwm_kib %.1f 1024)   goal <= 16"
echo "  launch -> first non-black (ms): $(stats $w nonblack_ms %.0f)"

# --- 3. Opening the voice ---
cc -O2 -o "$work/voice_open" "$root/bench/voice_open.c" $(sdl2-config --cflags --libs)
"$work/voice_open" 20 > "$work/voice.out"
echo
echo "opening the voice ($(sed -n '1s/ .*//p' "$work/voice.out"), 20 times, ms; goal < 16.7):"
echo "  SDL_InitSubSystem + SDL_OpenAudioDevice: $(stats "$work/voice.out" open_ms %.2f)"
echo "  to the device's first callback:          $(stats "$work/voice.out" first_callback_ms %.2f)"
