#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first on SQLite,
# then again on PostgreSQL 15 in a private cluster that this script creates
# in a temporary folder, starts on a loopback port and stops at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${LODRIN_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

echo "== tests on SQLite"
(cd "$build" && LODRIN_TEST_DB=sqlite ctest --output-on-failure -j "$jobs")

echo "== tests on PostgreSQL"
pgbin=/usr/lib/postgresql/15/bin
tmp="$(mktemp -d /tmp/lodrin-pg.XXXXXX)"
port="${LODRIN_PG_PORT:-$((20000 + RANDOM % 20000))}"
as_pg=()
if [[ $(id -u) -eq 0 ]]; then
  # initdb refuses to run as root: the cluster belongs to the postgres user.
  chown postgres "$tmp"
  as_pg=(runuser -u postgres --)
fi
cleanup() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$tmp/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -l "$tmp/log" -w \
  -o "-p $port -k $tmp -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null
(cd "$build" && LODRIN_TEST_DB=postgres PGHOST=127.0.0.1 PGPORT="$port" PGUSER=postgres \
  ctest --output-on-failure -j "$jobs")
