/*
 * Runs figure and baseline in every iteration, swapping which goes first. RunPaired lends both
 * sides one preparation and leaves the work to RunPairedPrepared. That gathers both times and
 * their quotient, and takes medians after the loop.
 */
#include "paired_timing.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

double secondsOf(const std::function<void()>& work, const std::function<void()>& prepare) {
    // An empty preparation is skipped, since calling it would throw.
    if (prepare) {
        prepare();
    }
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Needs at least one value; of an even number it returns the upper middle one, for 8 the fifth
// smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

void RunPaired(benchmark::State& state, const std::function<void()>& figure,
               const std::function<void()>& baseline, const std::function<void()>& prepare) {
    RunPairedPrepared(state, figure, baseline, prepare, prepare);
}

void RunPairedPrepared(benchmark::State& state, const std::function<void()>& figure,
                       const std::function<void()>& baseline,
                       const std::function<void()>& prepareFigure,
                       const std::function<void()>& prepareBaseline) {
    std::vector<double> figureSeconds;
    std::vector<double> baselineSeconds;
    std::vector<double> ratios;
    bool figureFirst = false;
    for (auto _ : state) {
        figureFirst = !figureFirst;
        double figureTime = 0;
        double baselineTime = 0;
        if (figureFirst) {
            figureTime = secondsOf(figure, prepareFigure);
            baselineTime = secondsOf(baseline, prepareBaseline);
        } else {
            baselineTime = secondsOf(baseline, prepareBaseline);
            figureTime = secondsOf(figure, prepareFigure);
        }
        state.SetIterationTime(figureTime);
        figureSeconds.push_back(figureTime);
        baselineSeconds.push_back(baselineTime);
        ratios.push_back(figureTime / baselineTime);
    }
    if (!ratios.empty()) {
        state.counters["figure_ms"] = median(figureSeconds) * 1e3;
        state.counters["baseline_ms"] = median(baselineSeconds) * 1e3;
        // Not the quotient of the two medians: figures 10, 30, 20 against baselines 10, 10, 20
        // give ratios 1, 3, 1 and so 1, not 20 / 10 = 2.
        state.counters["ratio"] = median(ratios);
    }
}
