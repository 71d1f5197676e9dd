#!/bin/sh
# Configures and builds Quilm in build/ (or the folder given as QUILM_BUILD_DIR).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${QUILM_BUILD_DIR:-$root/build}
[ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
