#!/usr/bin/env bash
# Installs what the tests need, then builds and runs the whole suite: a plain
# build, and a clang build with AddressSanitizer + UndefinedBehaviorSanitizer
# whose tests run next to a short bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test

jobs=$(nproc)
fuzz_seconds=${ZX_FUZZ_SECONDS:-5}

echo "== plain build"
# Test programs are compiled in a few large units each: a whole build is
# much quicker (editing one test recompiles its unit).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=ON -DZX_BENCH=ON -DZX_UNITY_TESTS=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300

# One clang build serves the sanitizer run and the fuzzing: everything is
# built with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz
# targets link libFuzzer. Line tables only: enough for readable reports.
echo "== sanitizer build (clang)"
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DZX_SANITIZE=ON -DZX_FUZZ=ON -DZX_TESTS=ON -DZX_BENCH=OFF -DZX_UNITY_TESTS=ON >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300

echo "== fuzzing (${fuzz_seconds} s per target)"
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  corpus=build/asan/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [[ -d fuzz/seeds/$name ]] && seeds=(fuzz/seeds/$name)
  echo "-- $name"
  build/asan/fuzz/$name -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 | tail -n 3
done
