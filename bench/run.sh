#!/usr/bin/env bash
# Builds a release with the benchmarks, measures the program against its baselines and prints
# one table (Markdown), each figure beside a baseline measured in the same run. Installs what
# it needs through scripts/install-deps.sh bench. Takes about six minutes
# and at most about 520 MB in a temporary folder; no display is needed (it starts its own Xvfb).
#
#   SPEKTRUM_BENCH_BUILD   build folder (default: build-bench in the repository)
#   SPEKTRUM_BENCH_JOBS    parallel build jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${SPEKTRUM_BENCH_BUILD:-build-bench}"
jobs="${SPEKTRUM_BENCH_JOBS:-$(nproc)}"
# Debian's interpreter, which has Debian's NumPy, whatever python3 comes first in PATH.
python=/usr/bin/python3

scripts/install-deps.sh bench >&2
echo "Building a release in $build ..." >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSPEKTRUM_BUILD_BENCH=ON \
  -DSPEKTRUM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
results="$work/results"
mkdir -p "$data/sample" "$results"
echo "Writing the benchmark images ..." >&2
"$build/bench/spektrum-bench-images" "$data"
cp "$build/sample/"* "$data/sample/"
cp "$build/sample/randlin.bmp" "$data/largest/"

# Repetitions interleaved at random, so that a figure and its baseline meet the same load.
benchmark_flags=(--benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
  --benchmark_out_format=json)
run_benchmark() {
  local name="$1"
  shift
  echo "Running $name ..." >&2
  if ! "$build/bench/$name" "${benchmark_flags[@]}" --benchmark_out="$results/$name.json" "$@" \
    >"$results/$name.log" 2>&1; then
    cat "$results/$name.log" >&2
    exit 1
  fi
}
run_benchmark spektrum_bench_reading "$data"
run_benchmark spektrum_bench_evaluation "$data"
# Its FITS files and the PIC files of their pixels (270 MB), removed once it has run.
mkdir "$work/formats"
run_benchmark spektrum_bench_formats "$work/formats"
rm -rf "$work/formats"
run_benchmark spektrum_bench_command_line "$data"
QT_QPA_PLATFORM=offscreen run_benchmark spektrum_bench_timer_tick

echo "Running the NumPy baseline ..." >&2
"$python" bench/numpy_baseline.py "$data/largest/randlin1.pic" numpy/largest 7 >"$results/numpy.jsonl"
"$python" bench/numpy_baseline.py "$data/small/randlin1.pic" numpy/small 51 >>"$results/numpy.jsonl"

echo "Measuring the running program under Xvfb (about three minutes) ..." >&2
"$python" bench/desktop_measurements.py "$build" "$data" >"$results/desktop.jsonl"

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) processors," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
"$python" bench/make_table.py "$results"
