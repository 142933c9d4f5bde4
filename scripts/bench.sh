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
# A program over its bound (or failing) is counted, and the others still run.
over=0
# Each program starts on a database the server has settled, as its own
# maintenance leaves it between one piece of work and the next: the rows the
# program before changed vacuumed (a bulk confirmation leaves 200,000 lines
# whose pages the reports' index-only reads must otherwise visit in the
# table), and what it wrote checkpointed and on the disk (a freshly
# generated year is written back for a minute and more, and the next
# program's figures would measure that).
settle() {
    vacuumdb --all --quiet
    psql --quiet --dbname=postgres --command=CHECKPOINT
    sync
}
bench() {
    settle
    "$@" || over=$((over + 1))
}
echo "== voucher entry (SQLite and PostgreSQL)"
bench "$build/bench/bench_vouchers" --sqlite "$build/bench-data/vouchers.db"
echo "== ledger reports on SQLite"
bench "$build/bench/bench_reports" --sqlite "$build/bench-data/reports.db"
bench "$build/bench/bench_reports" --sqlite "$build/bench-data/reports-100k.db" --lines 100000
bench "$build/bench/bench_statements" --sqlite "$build/bench-data/reports.db"
echo "== ledger reports on PostgreSQL"
bench "$build/bench/bench_reports" --postgres
bench "$build/bench/bench_reports" --postgres --lines 100000
bench "$build/bench/bench_statements" --postgres
echo "== opening voucher, bulk confirmation and detail-account inquiry (SQLite, then PostgreSQL)"
bench "$build/bench/bench_merge" --sqlite "$build/bench-data/reports.db"
bench "$build/bench/bench_search" --sqlite "$build/bench-data/reports.db"
bench "$build/bench/bench_merge" --postgres
bench "$build/bench/bench_search" --postgres
echo "== turnover summary, legal books and balance correction (SQLite, then PostgreSQL)"
bench "$build/bench/bench_books" --sqlite "$build/bench-data/reports.db"
bench "$build/bench/bench_books" --postgres
echo "== follow-up list and transfer from another installation (SQLite, then PostgreSQL)"
bench "$build/bench/bench_followup" --sqlite "$build/bench-data/reports.db"
bench "$build/bench/bench_followup" --postgres
echo "== four writers on one SQLite file, two report loops"
bench "$build/bench/bench_contention" --sqlite "$build/bench-data/contention.db"
echo "== eight writers on PostgreSQL, two report loops"
bench "$build/bench/bench_contention" --postgres
echo "== stock reports (SQLite and PostgreSQL)"
bench "$build/bench/bench_stock_reports" --sqlite "$build/bench-data/stock_reports.db"
bench "$build/bench/bench_stock_reports" --postgres
echo "== stock valuation and confirmation (SQLite, then PostgreSQL)"
bench "$build/bench/bench_valuation" --sqlite "$build/bench-data/valuation.db"
bench "$build/bench/bench_valuation" --postgres
echo "== stock-document lines (SQLite, then PostgreSQL)"
bench "$build/bench/bench_stock_lines" --sqlite "$build/bench-data/stock.db"
bench "$build/bench/bench_stock_lines" --postgres
echo "== depreciation run, asset list and the complex's charge voucher (SQLite, then PostgreSQL)"
bench "$build/bench/bench_assets" --sqlite "$build/bench-data/assets.db"
bench "$build/bench/bench_assets" --postgres
echo "== production statistics (SQLite and PostgreSQL)"
bench "$build/bench/bench_production" --sqlite "$build/bench-data/production.db"
bench "$build/bench/bench_production" --postgres
echo "== overhead allocation and cost price (SQLite and PostgreSQL)"
bench "$build/bench/bench_costing" --sqlite "$build/bench-data/costing.db"
bench "$build/bench/bench_costing" --postgres
echo "== receipts into the day's voucher and the liquidity report (SQLite, then PostgreSQL)"
bench "$build/bench/bench_treasury" --sqlite "$build/bench-data/treasury.db"
bench "$build/bench/bench_treasury" --postgres
echo "== weighbridge tickets (SQLite and PostgreSQL)"
bench "$build/bench/bench_weighbridge" --sqlite "$build/bench-data/weighbridge.db"
bench "$build/bench/bench_weighbridge" --postgres
echo "== sales invoices: posting and the combined report (SQLite, then PostgreSQL)"
bench "$build/bench/bench_invoices" --sqlite "$build/bench-data/invoices.db"
bench "$build/bench/bench_invoices" --postgres
echo "== period cost reports (SQLite and PostgreSQL)"
bench "$build/bench/bench_cost_reports" --sqlite "$build/bench-data/costing.db"
bench "$build/bench/bench_cost_reports" --postgres
if ((over > 0)); then
  echo "$over benchmark run(s) over a bound or failed"
  exit 1
fi
