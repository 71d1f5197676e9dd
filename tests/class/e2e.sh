#!/bin/sh
# The class in chromium (class_e2e.test.js): on SQLite, then on a private PostgreSQL with two
# servers on the one database. Usage: tests/class/e2e.sh QUILM_CLASS_BIN SITE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
site=$(realpath "$2")
. "$here/postgres.sh"
dir=$(mktemp -d)
trap 'pg_stop; rm -rf "$dir"' EXIT INT TERM
echo "class: on SQLite"
node "$here/class_e2e.test.js" "$bin" "$site" "$dir/sqlite-a" "$dir/sqlite-b"
echo "class: on PostgreSQL, two servers"
pg_start "$dir"
node "$here/class_e2e.test.js" "$bin" "$site" "$dir/pg-a" "$dir/pg-b" "$PG_URL"
