#pragma once

#include <benchmark/benchmark.h>

#include <functional>

// Times `figure` and `baseline` alternately, once each per iteration and in turns first, so
// that the two meet the same load on a busy machine. Reports as counters of `state` the
// medians "figure_ms" and "baseline_ms" and "ratio", the median of the iterations' ratios.
// The benchmark's own time is the figure's (register it with UseManualTime()).
// `prepare`, when given, runs before each of the two, untimed (to evict a file from the cache).
void RunPaired(benchmark::State& state, const std::function<void()>& figure,
               const std::function<void()>& baseline,
               const std::function<void()>& prepare = nullptr);
// The same with untimed preparations of each side's own.
void RunPairedPrepared(benchmark::State& state, const std::function<void()>& figure,
                       const std::function<void()>& baseline,
                       const std::function<void()>& prepareFigure,
                       const std::function<void()>& prepareBaseline);
