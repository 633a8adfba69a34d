#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for the given number of seconds (default 60).
# Any crash or sanitizer report makes the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shopt -s nullglob
targets=(build/fuzz/fuzz/fuzz_*)
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  echo "--- $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "fuzz/corpus/${name#fuzz_}" 2>&1 | tail -n 12
  test "${PIPESTATUS[0]}" -eq 0
done
