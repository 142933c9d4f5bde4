#!/usr/bin/env bash
# The style checks: every C++ file as clang-format lays it out (.clang-format),
# and no clang-tidy finding (.clang-tidy) in the program's sources. Needs a
# build folder with compile_commands.json (scripts/build.sh makes one).
# Exits non-zero and names the files when a check fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LODRIN_BUILD_DIR:-$root/build}"
cd "$root"

mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
echo "== clang-format on ${#files[@]} files"
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run -Werror; then
  echo "Some files are not laid out as .clang-format says: run clang-format -i on them."
  exit 1
fi

# clang-tidy over the program's translation units (not tests or benchmarks).
mapfile -t units < <(printf '%s\n' "${files[@]}" | grep '\.cpp$' | grep -Ev '^(tests|bench)/')
echo "== clang-tidy on ${#units[@]} translation units"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! printf '%s\0' "${units[@]}" |
    xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet >"$log" 2>&1; then
  grep -E '(error|warning): ' "$log" | sort -u || cat "$log"
  echo "clang-tidy found the above (see .clang-tidy)."
  exit 1
fi
echo "style checks passed"
