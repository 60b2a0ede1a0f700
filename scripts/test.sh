#!/usr/bin/env bash
# Sets everything up, checks the sources' format, runs every test (built with AddressSanitizer
# and UBSan), then each fuzz target for a few seconds (scripts/fuzz.sh SECONDS runs them
# longer). Both builds must compile without a warning: the optimised one (build/check, apart
# from scripts/run.sh's build/release) finds warnings the other cannot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh check
VELUN_WERROR=ON scripts/setup.sh test
scripts/format.sh --check
(cd build/test && ctest --output-on-failure -j"$(nproc)")
scripts/fuzz.sh 5
