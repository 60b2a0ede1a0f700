#!/usr/bin/env bash
# Installs what the build needs on a Debian machine and configures and builds it.
#   scripts/setup.sh [release|check|test|fuzz|bench]   (build folders: build/release,
#   build/check, build/test, build/fuzz; check is the release and its tests built with
#   warnings as errors in a folder of its own; bench is the release with key-latency-bench
#   and what bench/run.sh needs)
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}

# Why each one is there: README.md, "Packages".
packages=(build-essential cmake pkg-config llvm libgtest-dev libicu-dev libcairo2-dev
          libpango1.0-dev libsdl2-dev libx11-dev nlohmann-json3-dev libcli11-dev
          fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei fonts-noto-color-emoji xvfb xauth xdotool jq sox)
# The conformance suite (tests only): its probes built as 64-bit Windows programs with
# mingw-w64 and run under Wine, without Wine's long list of recommended packages.
conformance_packages=(gcc-mingw-w64-x86-64 wine wine64)
# The tests check the sources' format with clang-format.
[ "$kind" = test ] && packages+=(clang-format)
# The fuzz targets are built with clang and its libFuzzer runtime.
[ "$kind" = fuzz ] && packages+=(clang libclang-rt-14-dev)
# The benchmark (bench/run.sh): its runner is a Python script.
bench_packages=(python3)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
updated=""
install() {  # install [apt-get options] -- PACKAGE...
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  [ $# -gt 0 ] || return 0
  [ -n "$updated" ] || { $sudo apt-get update -qq; updated=1; }
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${options[@]}" "$@"
}
mapfile -t missing < <(missing_of "${packages[@]}")
install -- "${missing[@]}"
if [ "$kind" = test ]; then
  mapfile -t missing < <(missing_of "${conformance_packages[@]}")
  install --no-install-recommends -- "${missing[@]}"
fi
if [ "$kind" = bench ]; then
  mapfile -t missing < <(missing_of "${bench_packages[@]}")
  install -- "${missing[@]}"
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# A warning fails the build only where VELUN_WERROR=ON is asked for (scripts/test.sh does):
# a newer compiler's new warning must not stop a first run. It is passed on only when set, so
# that switching between tests and runs keeps the build's flags and rebuilds nothing.
werror=()
[ -n "${VELUN_WERROR:-}" ] && werror=(-DVELUN_WERROR="$VELUN_WERROR")
if [ "$kind" = test ]; then
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVELUN_SANITIZE=ON -DVELUN_TESTS=ON "${werror[@]}" >/dev/null
  cmake --build build/test -j"$jobs"
elif [ "$kind" = fuzz ]; then
  cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELUN_SANITIZE=ON -DVELUN_TESTS=OFF -DVELUN_FUZZ=ON >/dev/null
  cmake --build build/fuzz -j"$jobs" --target reg_file_fuzz store_file_fuzz res_file_fuzz key_script_fuzz
elif [ "$kind" = check ]; then
  # The optimised build finds warnings the other cannot, in the tests too. It has its own
  # folder: with -Werror in build/release, a scripts/run.sh after it (or before) would switch
  # the flag and rebuild every object.
  cmake -S . -B build/check -DCMAKE_BUILD_TYPE=Release -DVELUN_TESTS=ON -DVELUN_WERROR=ON >/dev/null
  cmake --build build/check -j"$jobs" --target velun-alarms phone_tests program_tests
else
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELUN_TESTS=OFF "${werror[@]}" >/dev/null
  targets=(velun-alarms)
  [ "$kind" = bench ] && targets+=(key-latency-bench)
  cmake --build build/release -j"$jobs" --target "${targets[@]}"
fi
