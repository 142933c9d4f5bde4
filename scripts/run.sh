#!/usr/bin/env bash
# Installs what is missing, builds, prepares a program folder (run/) with its
# data-link files and an embedded SQLite database, and starts the program
# there. The database is created on first start.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${LODRIN_BUILD_DIR:-$root/build}"
folder="${LODRIN_RUN_DIR:-$root/run}"
mkdir -p "$folder"
for udl in Tondrel.udl server.udl; do
  if [[ ! -f "$folder/$udl" ]]; then
    printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=SQLite;Data Source=tondrel.db\r\n' > "$folder/$udl"
  fi
done
cp -f "$build/app/LodrinAccountingSoftWare" "$folder/"
if [[ -d "$root/reports" ]]; then
  cp -f "$root"/reports/* "$folder/" 2>/dev/null || true
fi
cd "$folder"
exec ./LodrinAccountingSoftWare "$@"
