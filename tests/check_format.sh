#!/bin/sh
# The C++ sources follow the project's .clang-format.
set -eu
root=$1
command -v clang-format >/dev/null 2>&1 || { echo "clang-format is missing (scripts/deps.sh test installs it)"; exit 1; }
cd "$root"
files=$(find src tests fuzz tools \( -name '*.cpp' -o -name '*.h' \) -not -path 'fuzz/corpus/*' | sort)
clang-format --dry-run -Werror $files
echo "format ok: $(echo "$files" | wc -l) files"
