#!/usr/bin/env bash
# Installs what is missing, builds, checks the style (clang-format and
# clang-tidy, scripts/check-style.sh) and runs every test: first on SQLite,
# then again on PostgreSQL 15 in a private cluster that this script creates
# in a temporary folder, starts on a loopback port and stops at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${LODRIN_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

echo "== style"
"$root/scripts/check-style.sh"

echo "== tests on SQLite"
(cd "$build" && LODRIN_TEST_DB=sqlite ctest --output-on-failure -j "$jobs")

echo "== tests on PostgreSQL"
source "$root/scripts/pg-cluster.sh"
# Durability is not what the tests measure: the cluster skips fsync.
pg_cluster_start -c fsync=off -c synchronous_commit=off -c full_page_writes=off
(cd "$build" && LODRIN_TEST_DB=postgres ctest --output-on-failure -j "$jobs")
