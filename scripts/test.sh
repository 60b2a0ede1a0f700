#!/usr/bin/env bash
# Sets everything up and runs every test (built with AddressSanitizer and UBSan), then
# each fuzz target for a few seconds (scripts/fuzz.sh SECONDS runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
(cd build/test && ctest --output-on-failure -j"$(nproc)")
scripts/fuzz.sh 5
