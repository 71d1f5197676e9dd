#!/bin/sh
# Measures, by hand, the window build of Quilm side by side with the programs a player might run
# instead, all in the same run and the same way, each on a fresh Xvfb (1600 x 1200, black root):
#   Quilm          its title screen, waiting for a key or a click
#   KHangMan       KDE's hangman (Debian package khangman), on its opening page
#   DOSBox         Debian's dosbox with default settings, running SPIN.COM: a DOS program of two
#                  bytes (jmp to itself) that busy-waits as the old game did while it waited
# Figures (bench/first_frame.c takes them; medians of 3 runs after one warm-up run each):
#   launch -> window mapped, -> first non-black picture, -> picture complete (no change for 1 s),
#   Quilm only: -> first frame presented (SDL_UpdateWindowSurface, through a preloaded shim);
#   CPU used from 5 s to 15 s after launch, in % of one core: utime + stime of the launched process
#   (10 ms ticks) and the scheduler's runtime of its threads (ns);
#   peak memory (VmHWM of the launched process; helpers it spawned are counted apart).
# Usage: bench/peers.sh [build dir]    (default build/; run scripts/build.sh first)
# Installs khangman, dosbox and the QML module KHangMan needs with apt-get if they are missing
# (needs root or sudo; KHangMan pulls in much of KDE).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm
[ -x "$bin" ] || { echo "no $bin: build it first (sh scripts/build.sh)" >&2; exit 1; }
runs=3
settle=5
idle=10

# --- Peers and tools, installed once ---
missing=
for pkg in khangman dosbox qml-module-org-kde-newstuff xvfb x11-utils dbus libx11-dev libxext-dev gcc; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  if [ "$(id -u)" = 0 ]; then apt-get install -y $missing
  elif command -v sudo >/dev/null; then sudo apt-get install -y $missing
  else echo "need root or sudo to install:$missing" >&2; exit 1; fi
fi

work=$(mktemp -d)
xvfb=
dbus=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$dbus" ] && kill "$dbus" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cc -O2 -o "$work/first_frame" "$root/bench/first_frame.c" -lX11 -lXext
cc -O2 -shared -fPIC -o "$work/first_frame_shim.so" "$root/bench/first_frame_shim.c" -ldl

# One desktop session for all: a home (configurations and caches stay from the warm-up run on),
# a runtime folder and a session bus, as a player's desktop has.
mkdir -p "$work/home" "$work/run" "$work/quilm" "$work/dos/c" "$work/out"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy
dbus-daemon --session --fork --print-address=1 --print-pid=1 > "$work/dbus"
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/dbus")
dbus=$(sed -n 2p "$work/dbus")
export DBUS_SESSION_BUS_ADDRESS

cp "$root"/themes/*.TVK "$work/quilm/"
printf '\353\376' > "$work/dos/c/SPIN.COM"   # EB FE: jmp $
: > "$work/dos/empty.conf"

# run NAME DIR COMMAND...: one measurement on a fresh X server, appended to $work/out/NAME.
run() {
  name=$1 dir=$2
  shift 2
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -br -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  i=0
  while [ ! -s "$work/display" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i + 1)); done
  line=$(cd "$dir" && DISPLAY=:$(cat "$work/display") FIRST_FRAME_FILE="$work/present" \
    "$work/first_frame" -s $settle -i $idle -p "$work/present" -- "$@" 2>>"$work/out/$name.log" </dev/null) ||
    line="failed"
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
  echo "  $name: $line"
  echo "$line" >> "$work/out/$name"
}

each_program() {
  run quilm "$work/quilm" env LD_PRELOAD="$work/first_frame_shim.so" "$bin"
  run khangman "$work/home" khangman
  run dosbox "$work/dos" dosbox -conf "$work/dos/empty.conf" -noconsole \
    -c "mount c $work/dos/c" -c "c:" -c "SPIN.COM"
}

echo "warm-up run (not counted):"
each_program
for n in quilm khangman dosbox; do : > "$work/out/$n"; done
r=1
while [ $r -le $runs ]; do
  echo "run $r of $runs:"
  each_program
  r=$((r + 1))
done

# median NAME FIELD FORMAT [SCALE]: the median of FIELD over the runs; "-" where there is none.
median() {
  tr ' ' '\n' < "$work/out/$1" | sed -n "s/^$2=//p" | sort -g | awk -v f="$3" -v s="${4:-1}" '
    { v[NR] = $1 } END { m = v[int((NR + 1) / 2)]; if (NR == 0 || m < 0) print "-"; else printf f "\n", m / s }'
}

row() {  # row LABEL FIELD FORMAT [SCALE]
  printf '%-40s %10s %10s %10s\n' "$1" "$(median quilm "$2" "$3" "${4:-1}")" \
    "$(median khangman "$2" "$3" "${4:-1}")" "$(median dosbox "$2" "$3" "${4:-1}")"
}

echo
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name\t*: //p' /proc/cpuinfo | head -1)," \
  "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)," \
  "Debian $(cat /etc/debian_version), kernel $(uname -r)"
echo "versions: khangman $(dpkg-query -W -f='${Version}' khangman), dosbox $(dpkg-query -W -f='${Version}' dosbox)," \
  "libsdl2 $(dpkg-query -W -f='${Version}' libsdl2-2.0-0), xvfb $(dpkg-query -W -f='${Version}' xvfb)"
echo "load average at the end: $(cut -d" " -f1-3 /proc/loadavg) (other work on the machine slows start-up figures)"
echo "medians of $runs runs; each run: launch, watch the X display until ${settle} s, CPU from ${settle} s to $((settle + idle)) s"
echo
printf '%-40s %10s %10s %10s\n' "" "Quilm" "KHangMan" "DOSBox"
row "launch -> window mapped (ms)" map_ms %.0f
row "launch -> first frame presented (ms)" present_ms %.0f
row "launch -> first non-black picture (ms)" nonblack_ms %.0f
row "launch -> picture complete (ms)" settled_ms %.0f
row "CPU while waiting, ticks (% of a core)" cpu_pct %.2f
row "CPU while waiting, ns (% of a core)" run_pct %.3f
row "peak memory, main process (MiB)" hwm_kib %.1f 1024
row "threads of the main process" threads %.0f
row "helper processes spawned" kids %.0f
row "peak memory of the helpers (MiB)" kids_hwm_kib %.1f 1024
echo
echo "goals for Quilm: first frame < 150 ms, idle CPU < 1 % of a core, peak memory < 40 MiB, each better than every peer"
# verdict LABEL FIELD PEER_FIELD GOAL SCALE: Quilm's median against its goal ("-": none) and the best
# peer's median of PEER_FIELD (their first frame seen is their first non-black one).
verdict() {
  q=$(median quilm "$2" %.3f "$5") k=$(median khangman "$3" %.3f "$5") d=$(median dosbox "$3" %.3f "$5")
  echo "$1 $q $4 $k $d" | awk '{
    best = "-"; for (i = 4; i <= 5; ++i) if ($i != "-" && (best == "-" || $i + 0 < best + 0)) best = $i
    goal = $3 == "-" ? "no goal" : ($2 + 0 < $3 + 0 ? "goal < " $3 " met" : "goal < " $3 " MISSED")
    printf "  %-26s %9s  %-18s best peer %9s: %s\n", $1, $2, goal ";", best, $2 + 0 < best + 0 ? "better" : "NOT better" }'
}
verdict window_mapped_ms map_ms map_ms - 1
verdict first_frame_presented_ms present_ms nonblack_ms 150 1
verdict first_non-black_ms nonblack_ms nonblack_ms 150 1
verdict idle_CPU_% run_pct run_pct 1 1
verdict peak_memory_MiB hwm_kib hwm_kib 40 1024
for n in khangman dosbox quilm; do
  if grep -q failed "$work/out/$n"; then echo "  $n: some runs failed; its messages:"; tail -n 20 "$work/out/$n.log"; fi
done
