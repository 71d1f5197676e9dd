#!/bin/sh
# quilm-class under a class's load, on loopback: PUPILS devices (300 unless told) each send a
# finished game at once, then each the same game again; on SQLite, then on two servers sharing a
# private PostgreSQL. Says requests a second and the 99th-percentile latency of each, RUNS times.
# Usage: bench/class.sh [build dir [pupils [runs]]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)/quilm-class
pupils=${2:-300}
runs=${3:-5}
[ -x "$bin" ] || { echo "class: no quilm-class at $bin (build it first)"; exit 2; }
PG_FSYNC=on  # both databases write to the disc as they would in a class
. "$root/tests/class/postgres.sh"
dir=$(mktemp -d)
trap 'pg_stop; rm -rf "$dir"' EXIT INT TERM
pg_start "$dir"
echo "class: $(nproc) cores; $pupils pupils x 2 sends a run"
i=0
while [ "$i" -lt "$runs" ]; do
  i=$((i + 1))
  node "$root/tests/class/load.js" "$bin" "$dir/sqlite-$i" "$pupils"
  # A fresh database each run: the table's ten best are this run's.
  pg_as "$PG_BIN/dropdb" -h "$dir/pg" -U class class
  pg_as "$PG_BIN/createdb" -h "$dir/pg" -U class class
  node "$root/tests/class/load.js" "$bin" "$dir/pg-$i" "$pupils" "$PG_URL"
done
