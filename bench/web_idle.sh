#!/bin/sh
# Runs bench/web_idle.js in a desktop session of its own (bench/desktop.sh): chromium's sound
# goes to a PulseAudio server with a null sink, mixed as on a desktop.
# Usage: sh bench/web_idle.sh [site folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
bench_install pulseaudio pulseaudio-utils dbus
work=$(mktemp -d)
trap bench_cleanup EXIT
site=$(cd "${1:-$here/../build-web/site}" && pwd)
bench_session
node "$here/web_idle.js" "$site"
