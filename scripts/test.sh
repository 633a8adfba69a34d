#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test: the plain build,
# the AddressSanitizer + UndefinedBehaviorSanitizer build, the ThreadSanitizer build of the parts
# without Qt, a user's plain Release build (built only, warnings not errors), and a short run of
# each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

echo "=== format"
bash scripts/format-check.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

# The test presets fix their own job count; CTEST_PARALLEL_LEVEL, when given, wins over it.
ctest_jobs=()
if [ -n "${CTEST_PARALLEL_LEVEL:-}" ]; then
  ctest_jobs=(-j "$CTEST_PARALLEL_LEVEL")
fi

for preset in default asan-ubsan tsan; do
  echo "=== $preset: build"
  bash scripts/build.sh "$preset"
  echo "=== $preset: test"
  ctest --preset "$preset" "${ctest_jobs[@]}"
done

# What a user types, without a preset: it must build even where a compiler warns.
echo "=== plain Release configure: build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release

echo "=== fuzz"
bash scripts/build.sh fuzz
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
echo "All tests passed."
