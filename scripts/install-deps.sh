#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and tools need.
# Idempotent: does nothing when every package is present, and refreshes the
# package lists only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 gettext
  clang libclang-rt-14-dev
  libboost-dev libboost-date-time-dev
  libpugixml-dev libcurl4-openssl-dev libcjson-dev libjansson-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libgtest-dev libgmock-dev libbenchmark-dev libplist-dev libmimalloc-dev
  fonts-unifont lame python3-pil
  libsqlite3-dev libpq-dev libsodium-dev libssl-dev libzstd-dev postgresql
  xvfb xauth openbox xdotool x11-utils x11-apps
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
