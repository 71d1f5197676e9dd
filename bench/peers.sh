#!/bin/sh
# Measures, by hand, the window build of Quilm side by side with the programs a player might run
# instead and with two floors, in the same run and the same way, each on a fresh Xvfb (1600 x 1200,
# black root, no window manager), all with one desktop session (bench/desktop.sh: a home, a
# session D-Bus, a PulseAudio server with a null sink, SDL_AUDIODRIVER=pulseaudio for SDL 2 and
# "pulse" for DOSBox, whose SDL 1.2 names its driver so). A run counts only if the program reacted
# to each of its actions (its picture changed; bench/first_frame.c):
#   quilm          Quilm, one theme of one answer (B C)
#   khangman       KDE's hangman (Debian khangman), its default Qt Quick renderer (OpenGL, here
#                  Mesa's software rasteriser, as Xvfb has no GPU)
#   khangman-sw    the same with Qt Quick's software renderer (QT_QUICK_BACKEND=software, Qt 5)
#   dosbox         Debian's dosbox, default settings, running SPIN.COM: a DOS program of two bytes
#                  (jmp to itself) that busy-waits as the old game did while it waited
#   floor-sdl      bench/floor_sdl.c: an SDL 2 window filled once, waiting for events; a key
#                  opens the audio device, sounds 200 ms and closes it
#   floor-x11      bench/floor_x11.c: a plain X11 window, waiting for events
# Each run (bench/first_frame.c) takes: launch -> window mapped, -> first non-black, -> half
# brightness, -> picture complete (no change for 1 s before SETTLE s); then spans of IDLE s each:
# CPU of the program's threads, their wake-ups a second and the sound server's CPU:
#   wait     the opening screen, SETTLE s after launch, before any sound
#   clock    a game with its clock running, before a sound: Quilm Enter; KHangMan its Play button
#            (the game's countdown runs)
#   sound    the same game, WAIT s after a right letter with its sound (Quilm B, KHangMan E); the
#            SDL floor: WAIT s after its 200 ms tone; peak memory here
#   after    a waiting screen after a sound: Quilm's "press a key" at the end of the game (C);
#            KHangMan paused (its Pause button)
# Medians with min-max of BENCH_RUNS runs (5 unless told), after one warm-up run of each (its
# caches, KHangMan's configuration).
# Usage: bench/peers.sh [build dir]    (default build/; run scripts/build.sh first)
# Installs what it needs with apt-get if missing (root or sudo; KHangMan pulls in much of KDE).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
[ -x "$bin" ] || { echo "no $bin: build it first (sh scripts/build.sh)" >&2; exit 1; }
runs=${BENCH_RUNS:-5}
settle=5 idle=5 wait=5
work=$(mktemp -d)
. "$root/bench/desktop.sh"
trap bench_cleanup EXIT
trap 'exit 130' INT TERM
bench_install khangman dosbox qml-module-org-kde-newstuff xvfb x11-utils xdotool dbus pulseaudio \
  pulseaudio-utils libx11-dev libxext-dev libsdl2-dev gcc

cc -O2 -o "$work/first_frame" "$root/bench/first_frame.c" -lX11 -lXext
cc -O2 -shared -fPIC -o "$work/first_frame_shim.so" "$root/bench/first_frame_shim.c" -ldl
cc -O2 -o "$work/floor_sdl" "$root/bench/floor_sdl.c" $(sdl2-config --cflags --libs)
cc -O2 -o "$work/floor_x11" "$root/bench/floor_x11.c" -lX11
bench_session
mkdir -p "$work/quilm" "$work/dos/c" "$work/out"
printf 'Prova\r\nBC\r\nx\r\n' > "$work/quilm/PROVA.TVK"
printf '\353\376' > "$work/dos/c/SPIN.COM"   # EB FE: jmp $
: > "$work/dos/empty.conf"

# The actions: Quilm's picture is shown at twice its size (B at (72, 407), C at (117, 407)).
# KHangMan's window is at the top left; Play and Pause are its first button, at (20, 20).
focus='xdotool windowfocus --sync $FF_WINDOW'
click() { echo "xdotool mousemove --window \$FF_WINDOW $1 $2 click 1"; }

# run NAME DIR [ACTION]... -- COMMAND...: one measurement on a fresh X server, appended to
# $work/out/NAME. Each ACTION must change the program's picture (checked by first_frame), unless it
# begins with ~ (a sound, or only a wait).
run() {
  name=$1 dir=$2
  shift 2
  acts=
  while [ "$1" != -- ]; do acts="$acts$1
"; shift; done
  shift
  bench_xvfb
  line=$(cd "$dir" && printf '%s' "$acts" | {
    set -- -s $settle -i $idle -w $wait -S "$pulse" -p "$work/present"
    while IFS= read -r a; do
      case $a in '~'*) set -- "$@" -A "${a#\~}" ;; ?*) set -- "$@" -a "$a" ;; esac
    done
    FIRST_FRAME_FILE="$work/present" "$work/first_frame" "$@" -- sh -c "exec $cmd" 2>>"$work/out/$name.log" </dev/null
  }) || line="failed"
  bench_xvfb_end
  echo "  $name: $line"
  # A run counts only if every action was seen to act (first_frame: the picture changed).
  case $line in
    *failed*) echo "$line" >> "$work/out/$name.failed" ;;
    *) echo "$line" >> "$work/out/$name" ;;
  esac
}

each_program() {
  cmd="env LD_PRELOAD=$work/first_frame_shim.so $bin"
  run quilm "$work/quilm" "$focus key Return" "$(click 144 814)" "$(click 234 814)" --
  cmd="khangman"
  run khangman "$work/home" "$(click 20 20)" "$focus key e" "$(click 20 20)" --
  cmd="env QT_QUICK_BACKEND=software khangman"
  run khangman-sw "$work/home" "$(click 20 20)" "$focus key e" "$(click 20 20)" --
  cmd="env SDL_AUDIODRIVER=pulse dosbox -conf $work/dos/empty.conf -noconsole -c 'mount c $work/dos/c' -c c: -c SPIN.COM"
  run dosbox "$work/dos" --
  cmd="$work/floor_sdl"
  run floor-sdl "$work/home" "~true" "~$focus key space" --
  cmd="$work/floor_x11"
  run floor-x11 "$work/home" --
}
names="quilm khangman khangman-sw dosbox floor-sdl floor-x11"

echo "warm-up run (not counted):"
each_program
for n in $names; do : > "$work/out/$n"; rm -f "$work/out/$n.failed"; done
r=1
while [ $r -le "$runs" ]; do
  echo "run $r of $runs:"
  each_program
  r=$((r + 1))
done

# stat NAME FIELD FORMAT [SCALE]: "median (min-max)" over the runs; "-" where there is none.
stat() {
  tr ' ' '\n' < "$work/out/$1" | sed -n "s/^$2=//p" | sort -g | awk -v f="$3" -v s="${4:-1}" '
    $1 >= 0 { v[++n] = $1 / s } END {
      if (n == 0) { print "-"; exit }
      m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf f " (" f "-" f ")\n", m, v[1], v[n] }'
}
row() {  # row LABEL FIELD FORMAT [SCALE]
  printf '| %s |' "$1"
  for n in $names; do printf ' %s |' "$(stat "$n" "$2" "$3" "${4:-1}")"; done
  echo
}

echo
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name\t*: //p' /proc/cpuinfo | head -1)," \
  "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)," \
  "Debian $(cat /etc/debian_version), kernel $(uname -r)"
echo "versions: khangman $(dpkg-query -W -f='${Version}' khangman), dosbox $(dpkg-query -W -f='${Version}' dosbox)," \
  "libsdl2 $(dpkg-query -W -f='${Version}' libsdl2-2.0-0), xvfb $(dpkg-query -W -f='${Version}' xvfb)," \
  "pulseaudio $(dpkg-query -W -f='${Version}' pulseaudio), qt $(dpkg-query -W -f='${Version}' libqt5core5a)"
echo "load average at the end: $(cut -d" " -f1-3 /proc/loadavg)"
echo "medians (min-max) of $runs runs; spans of $idle s; CPU in % of one core"
echo
printf '| |'; for n in $names; do printf ' %s |' "$n"; done; echo
printf '|---|'; for n in $names; do printf -- '---:|'; done; echo
row "launch -> window mapped (ms)" map_ms %.0f
row "launch -> first frame presented (ms)" present_ms %.0f
row "launch -> first non-black (ms)" nonblack_ms %.0f
row "launch -> half brightness (ms)" half_ms %.0f
row "launch -> picture complete (ms)" settled_ms %.0f
row "wait: program CPU (%)" run_pct %.4f
row "wait: wake-ups/s" wake_s %.1f
row "wait: sound server CPU (%)" srv_pct %.4f
row "clock: program CPU (%)" a1_run_pct %.4f
row "clock: wake-ups/s" a1_wake_s %.1f
row "clock: sound server CPU (%)" a1_srv_pct %.4f
row "sound: program CPU (%)" a2_run_pct %.4f
row "sound: wake-ups/s" a2_wake_s %.1f
row "sound: sound server CPU (%)" a2_srv_pct %.4f
row "after: program CPU (%)" a3_run_pct %.4f
row "after: wake-ups/s" a3_wake_s %.1f
row "after: sound server CPU (%)" a3_srv_pct %.4f
row "peak memory after a sound (MiB)" a2_hwm_kib %.1f 1024
row "peak memory on the opening screen (MiB)" hwm_kib %.1f 1024
row "threads" threads %.0f
printf '| runs counted (of %s) |' "$runs"; for n in $names; do printf ' %s |' "$(wc -l < "$work/out/$n")"; done; echo
for n in $names; do
  if [ -s "$work/out/$n.failed" ]; then
    echo "$n: $(wc -l < "$work/out/$n.failed") runs not counted (an action failed, or the picture did not change after it: aN_unchanged):"
    cat "$work/out/$n.failed"
    tail -n 20 "$work/out/$n.log"
  fi
done
