#!/usr/bin/env bash
# Formats the C and C++ sources with clang-format, or checks them (--check, as CI does).
#   scripts/format.sh [--check]
# The program's sources (app/ alarms/ settings/ about/, not their tests) follow the style in
# app/.clang-format: the platform's procedural idiom, braces on their own lines. Everything
# else, the program's tests included (they are GoogleTest code driving the phone), follows the
# phone's style in the top folder's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format: clang-format is not installed (scripts/setup.sh test installs it)" >&2; exit 2; }
mode=(-i)
[ "${1:-}" = --check ] && mode=(--dry-run -Werror)

program=() phone=()
while IFS= read -r f; do
  case "$f" in
    phone/include/*) ;;  # the platform's headers keep the layout of the platform's documentation
    app/*_test.cpp | alarms/*_test.cpp | settings/*_test.cpp | about/*_test.cpp | res/*_test.cpp) phone+=("$f") ;;
    app/* | alarms/* | settings/* | about/* | res/*) program+=("$f") ;;
    *) phone+=("$f") ;;
  esac
done < <(git ls-files '*.cpp' '*.h' '*.c')

clang-format "${mode[@]}" --style=file:app/.clang-format "${program[@]}"
clang-format "${mode[@]}" --style=file:.clang-format "${phone[@]}"
