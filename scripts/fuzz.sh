#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, with ASan and UBSan) and runs each for
# SECONDS (default 10), starting from its seeds in fuzz/corpus/. Inputs that reach new
# code are kept in build/fuzz/corpus/; an input that fails is written to build/fuzz/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   targets: reg_file store_file res_file key_script
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(reg_file store_file res_file key_script)

scripts/setup.sh fuzz
for name in "${targets[@]}"; do
  found=build/fuzz/corpus/$name
  mkdir -p "$found"
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/"$name"-)
  [ -f fuzz/"$name".dict ] && args+=(-dict=fuzz/"$name".dict)
  if build/fuzz/"$name"_fuzz "${args[@]}" "$found" fuzz/corpus/"$name" >build/fuzz/"$name".log 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' build/fuzz/"$name".log)
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    tail -n 40 build/fuzz/"$name".log
    echo "fuzz $name: FAILED (the input is in build/fuzz/$name-*; log: build/fuzz/$name.log)" >&2
    exit 1
  fi
done
