#!/usr/bin/env bash
# Makes the installation folder: install_Tondrel next to the folder
# "LodrinAccountingSoftware" with the main program, the report templates and
# "setting.txt" (whose database-name line names the database), plus the
# tutorial "mali.doc" when one is given in LODRIN_TUTORIAL.
#
#   scripts/package.sh [--no-build] [DEST]      (DEST: build/package)
#
# Without --no-build the two programs are built first; with it the programs
# already in the build folder are used as they are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LODRIN_BUILD_DIR:-$root/build}"
do_build=1
if [[ "${1:-}" == "--no-build" ]]; then
  do_build=0
  shift
fi
dest="${1:-$build/package}"

if [[ $do_build -eq 1 ]]; then
  "$root/scripts/deps.sh"
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    "$root/scripts/build.sh"
  else
    cmake --build "$build" --target LodrinAccountingSoftWare install_Tondrel
  fi
fi
for program in "$build/app/LodrinAccountingSoftWare" "$build/setup/install_Tondrel"; do
  if [[ ! -x "$program" ]]; then
    echo "package.sh: $program is not built" >&2
    exit 1
  fi
done

source_folder="$dest/LodrinAccountingSoftware"
rm -rf "$dest"
mkdir -p "$source_folder"
cp "$build/setup/install_Tondrel" "$dest/"
cp "$build/app/LodrinAccountingSoftWare" "$source_folder/"
cp "$root"/reports/*.rav "$source_folder/"
# Preferences: skin, saturation, hue, skins on, database name, toolbar
# hidden, background opaque.
printf 'WEB2 (internal)\r\n0\r\n0\r\n-1\r\nLodrinAccountingSoftware\r\n0\r\n1\r\n' > "$source_folder/setting.txt"
if [[ -n "${LODRIN_TUTORIAL:-}" ]]; then
  cp "$LODRIN_TUTORIAL" "$dest/mali.doc"
fi
echo "$dest"
