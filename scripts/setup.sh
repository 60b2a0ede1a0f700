#!/usr/bin/env bash
# Installs what the build needs on a Debian machine and configures and builds it.
#   scripts/setup.sh [release|test]   (build folders: build/release, build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}

packages=(build-essential cmake pkg-config llvm libgtest-dev libicu-dev libcairo2-dev
          libpango1.0-dev libsdl2-dev fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei
          xvfb xauth)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
if [ "$kind" = test ]; then
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVELUN_SANITIZE=ON -DVELUN_TESTS=ON >/dev/null
  cmake --build build/test -j"$jobs"
else
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELUN_TESTS=OFF >/dev/null
  cmake --build build/release -j"$jobs" --target velun-alarms
fi
