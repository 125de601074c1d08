#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the game needs.
# Does nothing when they are all present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libbz2-dev
  zlib1g-dev        # the compressed copy of the map's quad cache
  libsdl2-dev libsdl2-mixer-dev
  liblua5.2-dev libluabind-dev
  libenet-dev
  libsqlite3-dev libpq-dev libcrypt-dev postgresql sqlite3
  libmimalloc-dev   # the memory allocator of the game, its tests and benchmarks
  libxxhash-dev     # the digests that tie the map caches to their sources
  libgtest-dev libgmock-dev libbenchmark-dev
  libsimdjson-dev   # benchmarks only: the JSON peer of the token-format benchmark
  xvfb xauth
  python3           # the layer check (scripts/check-layers.py) and the data generators
  libgl-dev libegl-dev libgl1-mesa-dri
  libfreetype-dev libfontconfig-dev fonts-dejavu-core   # font faces by name, DejaVu as the fallback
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
