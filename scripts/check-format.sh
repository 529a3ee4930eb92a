#!/usr/bin/env bash
# clang-format with the root's .clang-format over every C++ source of the project (the files git tracks, or in
# a tree without git every one outside build/): fails, naming each file and line, where one is not formatted.
# With --fix, formats them in place instead.
#
# Usage: scripts/check-format.sh [--fix]      (needs clang-format: scripts/install-deps.sh format)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(--dry-run --Werror)
case "${1:-}" in
"") ;;
--fix) mode=(-i) ;;
*) echo "check-format: unknown option '$1' (--fix, or nothing)" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || { echo "check-format: clang-format not found (scripts/install-deps.sh format)" >&2; exit 2; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc'
else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0
fi | xargs -0 -r clang-format --style=file "${mode[@]}"
