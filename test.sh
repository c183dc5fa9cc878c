#!/usr/bin/env bash
# Sets up, builds and runs every test; then builds once more with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the unit and widget tests again, failing on any report.
# Needs no display. SPEKTRUM_JOBS sets the number of parallel jobs (default: all cores).
# Ends with one line for each pass.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${SPEKTRUM_JOBS:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Runs ctest with the given arguments into a log and prints the log; its status is ctest's.
run_ctest() {
  local log=$1
  shift
  set +e
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  set -e
  return "$status"
}

# CTest's own tally ("100% tests passed, 0 tests failed out of 57"), or why there is none.
tally() {
  grep -Eo '[0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1 |
    awk '{ printf "%d of %d passed", $6 - $1, $6; if ($1 > 0) printf ", %d FAILED", $1 }' ||
    true
}

scripts/install-deps.sh test
# ccache, where it is installed, makes the three builds (release, sanitizers, package) cheaper.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSPEKTRUM_BUILD_TESTS=ON \
  -DSPEKTRUM_WARNINGS_AS_ERRORS=ON "${launcher[@]}"
cmake --build build -j "$jobs"
release=0
run_ctest "$logs/release" --test-dir build || release=$?

# A sanitizer report ends the test that caused it with a failure. The end-to-end tests ran
# above and are not repeated here. The sanitizers split their options at spaces, so the
# suppressions path is quoted for a clone in a folder whose name has one.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSPEKTRUM_BUILD_TESTS=ON -DSPEKTRUM_SANITIZE=ON \
  -DSPEKTRUM_WARNINGS_AS_ERRORS=ON "${launcher[@]}"
cmake --build build-asan -j "$jobs"
sanitized=0
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS="suppressions='$(pwd)/tests/robustness/lsan.supp'" \
  run_ctest "$logs/sanitized" --test-dir build-asan -LE e2e -E '^e2e' || sanitized=$?

verdict() { [ "$1" -eq 0 ] && echo "ok    " || echo "FAILED"; }
echo
echo "Summary"
echo "  $(verdict $release) release build, all tests (unit, widget, end-to-end, package): $(tally "$logs/release")"
echo "  $(verdict $sanitized) sanitizer build (ASan + UBSan), unit and widget tests:        $(tally "$logs/sanitized")"
[ $release -eq 0 ] && [ $sanitized -eq 0 ]
