#!/bin/sh
# 300 pupils sending finished games at once (load.js): to SQLite, then to two servers on a private
# PostgreSQL. Loopback only; the servers and PostgreSQL are stopped at the end.
# Usage: tests/class/load_test.sh QUILM_CLASS_BIN [PUPILS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
pupils=${2:-300}
. "$here/postgres.sh"
dir=$(mktemp -d)
trap 'pg_stop; rm -rf "$dir"' EXIT INT TERM
node "$here/load.js" "$bin" "$dir/sqlite" "$pupils"
pg_start "$dir"
node "$here/load.js" "$bin" "$dir/pg" "$pupils" "$PG_URL"
