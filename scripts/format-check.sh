#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it with the root .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
  # A copy without its history: the same files, found on disk.
  mapfile -d '' files < <(find . -path ./build -prune -o -path './build-*' -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format-check: no C++ files found" >&2
  exit 1
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "format-check: run clang-format -i on the files above" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files formatted as .clang-format says"
