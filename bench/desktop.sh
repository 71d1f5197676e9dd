# Sourced by the bench scripts: a desktop session of their own, as a player's desktop has one.
#   bench_install PKG...   installs the Debian packages that are missing (apt-get, as root or sudo)
#   bench_session          $work/home, $work/run, a session D-Bus and a PulseAudio server with a
#                          null sink (the sound goes nowhere, but is mixed as on a desktop); sets
#                          $pulse (its process) and exports SDL_AUDIODRIVER=pulseaudio, SDL 2's
#                          name for the driver; a program on SDL 1.2 (DOSBox) needs "pulse",
#                          which the caller sets for it (SDL 1.2 knows no "pulseaudio" and opens
#                          no sound at all)
#   bench_xvfb [WxH]       a fresh Xvfb (1600 x 1200 unless told, black root, no window manager); sets
#                          $xvfb and exports DISPLAY
#   bench_xvfb_end         ends it
# The caller sets $work (a scratch folder) and calls bench_cleanup from its EXIT trap.
xvfb= dbus= pulse=

bench_install() {
  missing=
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $pkg"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  if [ "$(id -u)" = 0 ]; then apt-get install -y $missing
  elif command -v sudo >/dev/null; then sudo apt-get install -y $missing
  else echo "need root or sudo to install:$missing" >&2; exit 1; fi
}

bench_session() {
  mkdir -p "$work/home" "$work/run"
  chmod 700 "$work/run"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  dbus-daemon --session --fork --print-address=1 --print-pid=1 > "$work/dbus"
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/dbus")
  dbus=$(sed -n 2p "$work/dbus")
  export DBUS_SESSION_BUS_ADDRESS
  # The server as the user runs it, with a null sink and nothing that looks for hardware.
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --disallow-exit --log-target=file:"$work/pulse.log" \
    -L "module-null-sink sink_name=bench" -L module-native-protocol-unix -L module-always-sink \
    >/dev/null 2>&1 &
  pulse=$!
  i=0
  while ! pactl info >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  pactl info >/dev/null 2>&1 || { echo "the sound server did not start:" >&2; cat "$work/pulse.log" >&2; exit 1; }
  pactl set-default-sink bench >/dev/null
  export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
}

bench_xvfb() {  # bench_xvfb [WIDTHxHEIGHT]: a fresh X server, 1600x1200 unless told
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1600x1200}x24" -br -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  i=0
  while [ ! -s "$work/display" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i + 1)); done
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
}

bench_xvfb_end() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  xvfb=
}

bench_cleanup() {
  bench_xvfb_end || true
  [ -n "$pulse" ] && kill "$pulse" 2>/dev/null || true
  [ -n "$dbus" ] && kill "$dbus" 2>/dev/null || true
  rm -rf "$work"
}
