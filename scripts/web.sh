#!/bin/sh
# Builds the browser page (emscripten) in build-web/site and serves it on localhost.
# Usage: scripts/web.sh [port]   (QUILM_WEB_BUILD_ONLY=1: build, do not serve)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${QUILM_WEB_BUILD_DIR:-$root/build-web}
"$root/scripts/deps.sh" web
# Debian's emscripten finds Debian's acorn through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
[ -f "$dir/CMakeCache.txt" ] || emcmake cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j"$(nproc)"
[ "${QUILM_WEB_BUILD_ONLY:-0}" = 1 ] && exit 0
exec node "$root/web/serve.js" "$dir/site" "${1:-8080}"
