#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a bounded time.
#
#   fuzz/run.sh [seconds] [target...]
#
# seconds: time per target (default 60). Targets: PicReaderFuzzer BmpLoadFuzzer
# StartupTextFuzzer ClipboardImageFuzzer MeasurementFuzzer RasterImageFuzzer (default: all). The build goes to build-fuzz, or to
# $SPEKTRUM_FUZZ_BUILD. Each target keeps its growing corpus in <build>/corpus/<target> and
# writes any crashing input to <build>/findings/<target>/. Exits non-zero when a target found
# something.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

seconds=${1:-60}
shift || true
all_targets=(PicReaderFuzzer BmpLoadFuzzer StartupTextFuzzer ClipboardImageFuzzer MeasurementFuzzer
  RasterImageFuzzer)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
build=${SPEKTRUM_FUZZ_BUILD:-build-fuzz}
jobs=${SPEKTRUM_JOBS:-4}

# A single allocation above the pictures' memory bound (300 MiB) is a finding.
malloc_limit_of() {
  case "$1" in
    BmpLoadFuzzer | ClipboardImageFuzzer | RasterImageFuzzer) echo 320 ;;
    *) echo 3072 ;;
  esac
}

max_len_of() {
  case "$1" in
    BmpLoadFuzzer | ClipboardImageFuzzer | RasterImageFuzzer) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

seeds_of() {
  case "$1" in
    PicReaderFuzzer) echo pic ;;
    BmpLoadFuzzer) echo bmp ;;
    StartupTextFuzzer) echo text ;;
    ClipboardImageFuzzer) echo clipboard ;;
    MeasurementFuzzer) echo profile ;;
    RasterImageFuzzer) echo raster ;;
  esac
}

scripts/install-deps.sh fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSPEKTRUM_FUZZ=ON -DSPEKTRUM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target spektrum-fuzz-seeds "${targets[@]}"

rm -rf "$build/seeds"
QT_QPA_PLATFORM=offscreen "$build/fuzz/spektrum-fuzz-seeds" "$build/seeds"
cp data/spektrum.txt "$build/seeds/text/"
# Inputs that once found a fault stay in the seeds.
for kind in fuzz/inputs/*/; do
  mkdir -p "$build/seeds/$(basename "$kind")"
  cp "$kind"* "$build/seeds/$(basename "$kind")/"
done

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Quoted: the sanitizers split their options at spaces.
export LSAN_OPTIONS="suppressions='$source_dir/tests/robustness/lsan.supp'"

failed=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/$target.log"
  mkdir -p "$corpus" "$findings"
  echo "== $target: $seconds s"
  status=0
  nice -n 10 "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" \
    -rss_limit_mb=3072 -malloc_limit_mb="$(malloc_limit_of "$target")" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$build/seeds/$(seeds_of "$target")" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  if [ "$status" -ne 0 ]; then
    failed=1
    summary+=("$target: FOUND SOMETHING after ${runs:-?} runs, see $log and $findings")
  else
    summary+=("$target: ${runs:-?} runs, ${rate:-?}/s, corpus $(ls "$corpus" | wc -l) inputs")
  fi
done

printf '%s\n' "${summary[@]}"
exit "$failed"
