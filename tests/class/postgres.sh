# A private PostgreSQL for the class's tests, sourced by them: pg_start DIR makes a cluster in
# DIR/pg that listens on a socket in DIR alone (no TCP port) and sets PG_URL; pg_stop stops it.
# Without fsync unless PG_FSYNC=on (the bench): the tests need no durability from a power cut.
# PostgreSQL refuses to run as root: as root the cluster is the account nobody's.
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
pg_as() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
  else "$@"; fi
}
pg_start() {
  PG_DIR=$1
  [ -x "$PG_BIN/initdb" ] || { echo "no PostgreSQL in $PG_BIN (apt-get install postgresql)"; return 77; }
  mkdir -p "$PG_DIR/pg"
  if [ "$(id -u)" -eq 0 ]; then chmod 711 "$PG_DIR"; chown nobody:nogroup "$PG_DIR/pg"; fi
  pg_as "$PG_BIN/initdb" -D "$PG_DIR/pg/data" -U class --auth=trust -E UTF8 --locale=C >"$PG_DIR/pg/initdb.log" 2>&1 ||
    { cat "$PG_DIR/pg/initdb.log"; return 1; }
  pg_as "$PG_BIN/pg_ctl" -D "$PG_DIR/pg/data" -l "$PG_DIR/pg/server.log" -w \
    -o "-c listen_addresses='' -k $PG_DIR/pg -c max_connections=50 -c fsync=${PG_FSYNC:-off}" start >/dev/null ||
    { cat "$PG_DIR/pg/server.log"; return 1; }
  pg_as "$PG_BIN/createdb" -h "$PG_DIR/pg" -U class class
  PG_URL="postgresql://class@/class?host=$PG_DIR/pg"
}
pg_stop() {
  [ -n "${PG_DIR:-}" ] && [ -d "$PG_DIR/pg/data" ] && pg_as "$PG_BIN/pg_ctl" -D "$PG_DIR/pg/data" -m fast -w stop >/dev/null 2>&1
  return 0
}
