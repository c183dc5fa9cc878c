#!/usr/bin/env bash
# Sets up, builds and runs every test; then builds once more with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the unit and widget tests again, failing on any report.
# Needs no display. SPEKTRUM_JOBS sets the number of parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${SPEKTRUM_JOBS:-$(nproc)}

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSPEKTRUM_BUILD_TESTS=ON
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

# A sanitizer report ends the test that caused it with a failure. The end-to-end tests ran
# above and are not repeated here.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSPEKTRUM_BUILD_TESTS=ON -DSPEKTRUM_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(pwd)/tests/robustness/lsan.supp \
  QT_QPA_PLATFORM=offscreen \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e -E '^e2e'
