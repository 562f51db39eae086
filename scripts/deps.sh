#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test zl4 (only what is missing).
# Every name is a real package name, as dpkg-query reports it once installed: a virtual name
# (one that another package only provides) never reads as installed, and would make every run
# call apt again.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libsqlite3-dev libsodium-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation fonts-ipafont-gothic fontconfig qt6-translations-l10n
  xvfb xauth imagemagick poppler-utils cups-client
)
installed() {
  local status
  status=$(dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null || true)
  [[ $status == *"install ok installed"* ]]
}
missing_packages() {
  local p
  for p in "${pkgs[@]}"; do
    installed "$p" || printf '%s\n' "$p"
  done
}
mapfile -t missing < <(missing_packages)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
mapfile -t still < <(missing_packages)
if [ ${#still[@]} -gt 0 ]; then
  echo "deps.sh: still not installed after apt-get: ${still[*]} (a name that is no real package?)" >&2
  exit 1
fi
