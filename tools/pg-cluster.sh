#!/usr/bin/env bash
# A private PostgreSQL cluster for the server tests: initdb into a temporary folder, owned by an
# unprivileged user, listening on a free loopback port with trust authentication.
#
#   eval "$(tools/pg-cluster.sh start)"   # sets B2B_PG_DIR and B2B_TEST_PG_URL
#   tools/pg-cluster.sh stop "$B2B_PG_DIR"
#
# Run as root, the cluster belongs to the user `postgres` (or $B2B_PG_USER); otherwise to the caller.
set -euo pipefail

pg_bin() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -z "$d" ] || [ ! -x "$d/initdb" ]; then
    echo "pg-cluster: PostgreSQL server binaries not found (apt-get install postgresql)" >&2
    exit 1
  fi
  echo "$d"
}

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u "$OWNER" -- "$@"; else "$@"; fi
}

free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$(( 20000 + RANDOM % 40000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  echo "pg-cluster: no free port found" >&2
  exit 1
}

if [ "$(id -u)" = 0 ]; then
  OWNER=${B2B_PG_USER:-postgres}
  id -u "$OWNER" >/dev/null 2>&1 || OWNER=nobody
else
  OWNER=$(id -un)
fi

case "${1:-}" in
  start)
    BIN=$(pg_bin)
    DIR=$(mktemp -d /tmp/b2b-pg.XXXXXX)
    chmod 755 "$DIR"
    if [ "$(id -u)" = 0 ]; then chown "$OWNER" "$DIR"; fi
    PORT=$(free_port)
    as_owner "$BIN/initdb" -D "$DIR/data" -U b2b --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 || {
      cat "$DIR/initdb.log" >&2; exit 1; }
    as_owner "$BIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -c port=$PORT -c unix_socket_directories=$DIR -c max_connections=400 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      start >/dev/null || { cat "$DIR/server.log" >&2; exit 1; }
    echo "export B2B_PG_DIR=$DIR"
    echo "export B2B_TEST_PG_URL=postgresql://b2b@127.0.0.1:$PORT/postgres"
    ;;
  stop)
    DIR=${2:?usage: pg-cluster.sh stop DIR}
    BIN=$(pg_bin)
    if [ -f "$DIR/data/postmaster.pid" ]; then
      as_owner "$BIN/pg_ctl" -D "$DIR/data" -m fast -w stop >/dev/null || true
    fi
    case "$DIR" in /tmp/b2b-pg.*) rm -rf "$DIR" ;; esac
    ;;
  *)
    echo "usage: $0 start | stop DIR" >&2
    exit 2
    ;;
esac
