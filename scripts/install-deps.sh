#!/usr/bin/env bash
# Installs everything the project needs to build, run and test on Debian 12.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libpugixml-dev
  libxml2-dev libxml2-utils libssl-dev
  libbenchmark-dev
  poppler-utils fonts-dejavu-core
  clang-format
  time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive

  "${sudo_cmd[@]}" apt-get update -qq
  # Noninteractive, debconf asks nothing: firebird3.0-server's SYSDBA password question is left
  # unanswered and the package sets a random one, which the project never uses. With systemd the
  # package also starts the system service on port 3050; without it (a container) nothing is
  # started and the installation still succeeds. The tests start Firebird servers of their own.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null
fi
