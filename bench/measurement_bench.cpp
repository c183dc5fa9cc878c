// One "Linie messen" as Strg+M makes it (both spectra calibrated on their O2 lines near the two
// clicks, then the line fitted in both), on a generated pair of 765-column profiles, beside the
// floor of touching both profiles once. The target is under 1 ms.

#include "SampleData.h"
#include "SolarSpectrum.h"

#include "measure/MeasuredLine.h"
#include "measure/SpectrumScale.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kColumns = 765;
constexpr int kRows = 300;

// Adds up the generated rows per column, then divides by kRows, dropping the fraction. The sums
// fit 32 bits: 300 rows of at most 65535 give 19,660,500. The generator is taken by reference and
// moves on, so a second call draws different noise.
std::vector<std::int32_t> columnMeans(const sample::Exposure& exposure, std::mt19937& noise) {
    const std::vector<std::uint16_t> pixels = sample::exposurePixels(exposure, kRows, 0.4, noise);
    std::vector<std::int32_t> means(kColumns, 0);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            means[static_cast<std::size_t>(column)] +=
                pixels[static_cast<std::size_t>(row * kColumns + column)];
        }
    }
    for (std::int32_t& mean : means) {
        mean /= kRows;
    }
    return means;
}

// The click and iron columns are worked out from the east exposure alone, yet serve both profiles.
struct Pair {
    std::vector<std::int32_t> east;
    std::vector<std::int32_t> west;
    int click1 = 0;
    int click2 = 0;
    int ironColumn = 0;
};

// Built once, on the first call, and shared by both benchmarks. The fixed seed gives the same pair
// in every run, and the braces evaluate in order, so east draws its noise before west.
const Pair& pair() {
    static const Pair generated = [] {
        std::mt19937 noise(6302);
        sample::Exposure east{-2.0, 0.0, sample::kDispersion, 1.0, kColumns};
        sample::Exposure west{2.0, 1.5, sample::kDispersion, 1.0, kColumns};
        Pair made{columnMeans(east, noise), columnMeans(west, noise), 0, 0, 0};
        made.click1 = static_cast<int>(std::lround(sample::lineColumn(sample::kLines[1], east)));
        made.click2 = static_cast<int>(std::lround(sample::lineColumn(sample::kLines[3], east)));
        // Three columns beside the computed position, so that the measurement does not start on
        // the exact line column.
        made.ironColumn =
            static_cast<int>(std::lround(sample::lineColumn(sample::kLines[2], east))) + 3;
        return made;
    }();
    return generated;
}

// The pair is fetched before the loop, so generating it is not timed. Both calibrations are
// repeated in each iteration, as their cost belongs to the figure.
void BM_MeasureLine(benchmark::State& state) {
    const Pair& data = pair();
    for (auto _ : state) {
        const auto east = measure::calibrateOnOxygenLines(data.east, data.click1, data.click2);
        const auto west = measure::calibrateOnOxygenLines(data.west, data.click1, data.click2);
        const measure::LimbSpectra spectra{data.east, data.west, east.value(), west.value()};
        const auto line = measure::measureLine(spectra, data.ironColumn);
        benchmark::DoNotOptimize(line.value().speedKmPerS);
    }
}
BENCHMARK(BM_MeasureLine)->Unit(benchmark::kMicrosecond);

// The floor: every column of both profiles read once.
void BM_TouchBothProfiles(benchmark::State& state) {
    const Pair& data = pair();
    for (auto _ : state) {
        // The 64-bit start value makes accumulate add in 64 bits; a plain 0 would add in int.
        std::int64_t sum = std::accumulate(data.east.begin(), data.east.end(), std::int64_t{0});
        sum += std::accumulate(data.west.begin(), data.west.end(), std::int64_t{0});
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TouchBothProfiles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
