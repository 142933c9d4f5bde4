#!/usr/bin/env bash
# Builds and runs the benchmark programs on SQLite and on PostgreSQL (a
# private cluster with default durability settings). Each prints its
# figures and their ratio to the bound. The SQLite years (1,000,000 and
# 100,000 lines) are kept under build/bench-data; the PostgreSQL ones are
# generated again in the temporary cluster (about a minute each).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${LODRIN_BUILD_DIR:-$root/build}"
mkdir -p "$build/bench-data"
cd "$build/bench-data"
source "$root/scripts/pg-cluster.sh"
pg_cluster_start
echo "== voucher entry (SQLite and PostgreSQL)"
"$build/bench/bench_vouchers" --sqlite "$build/bench-data/vouchers.db"
echo "== ledger reports on SQLite"
"$build/bench/bench_reports" --sqlite "$build/bench-data/reports.db"
"$build/bench/bench_reports" --sqlite "$build/bench-data/reports-100k.db" --lines 100000
echo "== ledger reports on PostgreSQL"
"$build/bench/bench_reports" --postgres
"$build/bench/bench_reports" --postgres --lines 100000
"$build/bench/bench_books" --sqlite "$build/bench-data/reports.db" && "$build/bench/bench_books" --postgres
echo "== four writers on one SQLite file, two report loops"
"$build/bench/bench_contention" --sqlite "$build/bench-data/contention.db"
echo "== eight writers on PostgreSQL, two report loops"
"$build/bench/bench_contention" --postgres
