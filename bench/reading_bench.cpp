// ReadSpectrum against the floor of reading a PIC image: one mapping of the whole file and a
// plain column sum, timed in pairs. Both read from the page cache; the results are checked to
// agree first.

#include "bench_data.h"
#include "column_sum_floor.h"
#include "paired_timing.h"

#include "app/SpectrumReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string dataFolder;

std::string imageOf(const std::string& size) {
    return dataFolder + "/" + size + "/randlin1.pic";
}

void ExpectReaderAgreesWithFloor(const std::string& fileName) {
    Profile floorMeans{};
    const std::uint16_t width = FloorColumnMeans(fileName, floorMeans.data());
    Profile profile{};
    ReadSpectrum(fileName, profile);
    if (width == 0 || width != ImageWidth || profile != floorMeans) {
        std::fprintf(stderr, "ReadSpectrum and the floor disagree on %s\n", fileName.c_str());
        std::exit(1);
    }
}

void ReadingBench(benchmark::State& state, const std::string& size) {
    const std::string fileName = imageOf(size);
    ExpectReaderAgreesWithFloor(fileName);
    Profile profile{};
    Profile means{};
    RunPaired(
        state,
        [&] {
            ReadSpectrum(fileName, profile);
            benchmark::DoNotOptimize(profile);
        },
        [&] {
            benchmark::DoNotOptimize(FloorColumnMeans(fileName, means.data()));
            benchmark::DoNotOptimize(means);
        });
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dataFolder = BenchDataFolder(argc, argv);
    benchmark::RegisterBenchmark("Reading/largest", ReadingBench, std::string("largest"))
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("Reading/small", ReadingBench, std::string("small"))
        ->UseManualTime()
        ->Iterations(1000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
