# Sourced by test.sh and bench.sh: a private PostgreSQL 15 cluster in a
# temporary folder on a loopback port, stopped when the script exits.
# After pg_cluster_start, PGHOST, PGPORT and PGUSER name it.

pg_cluster_start() {
  local pgbin=/usr/lib/postgresql/15/bin
  PG_TMP="$(mktemp -d /tmp/lodrin-pg.XXXXXX)"
  local port="${LODRIN_PG_PORT:-$((20000 + RANDOM % 20000))}"
  PG_AS=()
  if [[ $(id -u) -eq 0 ]]; then
    # initdb refuses to run as root: the cluster belongs to the postgres user.
    chown postgres "$PG_TMP"
    PG_AS=(runuser -u postgres --)
  fi
  trap pg_cluster_stop EXIT
  "${PG_AS[@]}" "$pgbin/initdb" -D "$PG_TMP/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
  "${PG_AS[@]}" "$pgbin/pg_ctl" -D "$PG_TMP/data" -l "$PG_TMP/log" -w \
    -o "-p $port -k $PG_TMP -c listen_addresses=127.0.0.1 $* -c max_connections=200" start >/dev/null
  export PGHOST=127.0.0.1 PGPORT="$port" PGUSER=postgres
}

pg_cluster_stop() {
  [[ -n "${PG_TMP:-}" ]] || return 0
  "${PG_AS[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$PG_TMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_TMP"
  PG_TMP=""
}
