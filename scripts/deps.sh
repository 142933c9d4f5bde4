#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Only missing packages are installed; run as root or with sudo available.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  libqt6sql6-odbc tdsodbc
  qt6-translations-l10n libgl-dev
  qt6-charts-dev libqt6opengl6-dev
  libxlsxwriter-dev libsodium-dev
  libsqlite3-dev libpq-dev
  libgtest-dev libgmock-dev
  fonts-farsiweb fonts-dejavu-core
  postgresql-15 postgresql-client-15
  unzip poppler-utils desktop-file-utils
  clang-format clang-tidy
)
if [[ "${1:-}" == "--with-display" ]]; then
  packages+=(xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# Keep the packaged PostgreSQL from starting a system-wide cluster: the tests
# run their own private one.
if [[ ! -e /etc/postgresql-common/createcluster.conf ]] || ! grep -q '^create_main_cluster = false' /etc/postgresql-common/createcluster.conf; then
  $SUDO mkdir -p /etc/postgresql-common/createcluster.d
  echo 'create_main_cluster = false' | $SUDO tee /etc/postgresql-common/createcluster.d/lodrin.conf >/dev/null || true
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
