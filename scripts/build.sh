#!/bin/sh
# Configures and builds Quilm in build/ (or the folder given as QUILM_BUILD_DIR).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${QUILM_BUILD_DIR:-$root/build}
# A new folder is configured; an existing one again only when flags are given, so that they hold.
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j"$(nproc)"
