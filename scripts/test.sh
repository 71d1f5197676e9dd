#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
"$root/scripts/build.sh"
cd "${QUILM_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)"
