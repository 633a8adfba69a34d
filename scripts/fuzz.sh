#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for the given number of seconds (default 60).
# New inputs go to a scratch corpus, crash files to a scratch folder, both under build/fuzz.
# Any crash or sanitizer report makes the run fail and prints the input that caused it, so it
# can be turned into a seed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shopt -s nullglob
targets=(build/fuzz/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz targets in build/fuzz/fuzz: build the fuzz preset first." >&2
  exit 1
fi

# Inputs larger than this are named, not printed.
print_limit=$((1024 * 1024))
failed=()
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="build/fuzz/corpus-$name"
  artifacts="build/fuzz/artifacts-$name"
  log="build/fuzz/$name.log"
  mkdir -p "$corpus"
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  echo "--- $name for ${seconds}s"
  status=0
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "fuzz/corpus/${name#fuzz_}" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    tail -n 12 "$log"
  else
    # The sanitizer's report and libFuzzer's summary.
    tail -n 80 "$log"
    failed+=("$name")
  fi
  for input in "$artifacts"/*; do
    size="$(stat -c %s "$input")"
    echo "--- $name kept an input: $input ($size bytes)"
    if [ "$size" -le "$print_limit" ]; then
      echo "base64:"
      base64 -w 76 "$input"
    fi
  done
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing failed: ${failed[*]} (full logs in build/fuzz/<target>.log)" >&2
  exit 1
fi
