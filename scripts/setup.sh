#!/usr/bin/env bash
# Installs the Debian packages Quillmar needs (only the missing ones), then configures and
# builds the tree in build/. Safe to run again: it does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  hamradio-files
  libzip-dev zlib1g-dev
  libpugixml-dev libcurl4-openssl-dev libgmime-3.0-dev pxlib-dev
  qt6-base-dev qt6-base-dev-tools qtkeychain-qt6-dev fonts-dejavu-core
  xvfb xauth
  python3-aiosmtpd python3-pyftpdlib python3-openssl dovecot-core dovecot-pop3d openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${QUILLMAR_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QUILLMAR_CMAKE_ARGS:-}
cmake --build "$build_dir" -j2
