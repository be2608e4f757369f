#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build, the ThreadSanitizer build of the
# headless tests and a short run of each fuzz target. R9_TEST_TIME_SCALE widens the tests' shortened
# answer windows: twice even in the normal build, so that a busy machine's stall of a few hundred ms
# is not taken for a silent device; more where a sanitizer slows the code down.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.ccache}"
# Line tables are all a test run reads (sanitizer stacks): a smaller build and much shorter links.
lines=-DR9_LINE_TABLES=ON

scripts/check-format.sh
scripts/check-layering.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$lines"
cmake --build build -j "$jobs"
R9_TEST_TIME_SCALE=2 ctest --test-dir build --output-on-failure -j "$jobs"

# A sanitizer process's start is dear: each program runs as a few shards of many cases.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR9_SANITIZE=ON -DR9_BENCH=OFF -DR9_TEST_SHARDS=ON "$lines"
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_stack_use_after_return=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" R9_TEST_TIME_SCALE=4 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The UI side is not instrumented for threads: this build holds the headless libraries and tests only.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR9_TSAN=ON "$lines"
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="second_deadlock_stack=1 history_size=4" R9_TEST_TIME_SCALE=5 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs"

if ls fuzz/*.cpp >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR9_FUZZ=ON "$lines" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build build-fuzz -j "$jobs"
  # Each target fuzzes for the same time; as many run at once as there are cores (a target uses one).
  fuzz_one() {
    local n corpus work
    n=$(basename "$1" .cpp)
    corpus="fuzz/corpus/$n"
    work="build-fuzz/corpus-$n"
    mkdir -p "$work"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
    if "build-fuzz/fuzz/$n" -max_total_time="${R9_FUZZ_SECONDS:-20}" -print_final_stats=1 "$work" \
      >"build-fuzz/$n.log" 2>&1; then
      echo "fuzz $n: $(grep -m1 '^stat::number_of_executed_units' "build-fuzz/$n.log")"
    else
      echo "fuzz $n failed:"
      cat "build-fuzz/$n.log"
      return 1
    fi
  }
  export -f fuzz_one
  printf '%s\n' fuzz/*.cpp | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
fi
echo "All tests passed."
