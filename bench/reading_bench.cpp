// ReadSpectrum against the floor of reading a PIC image: one mapping of the whole file and a
// plain column sum. Both read from the page cache; the result is checked to agree first.

#include "bench_data.h"
#include "column_sum_floor.h"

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

void ReadSpectrumBench(benchmark::State& state, const std::string& size) {
    const std::string fileName = imageOf(size);
    ExpectReaderAgreesWithFloor(fileName);
    Profile profile{};
    for (auto _ : state) {
        ReadSpectrum(fileName, profile);
        benchmark::DoNotOptimize(profile);
    }
}

void FloorBench(benchmark::State& state, const std::string& size) {
    const std::string fileName = imageOf(size);
    Profile means{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloorColumnMeans(fileName, means.data()));
        benchmark::DoNotOptimize(means);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dataFolder = BenchDataFolder(argc, argv);
    for (const char* size : {"largest", "small"}) {
        benchmark::RegisterBenchmark((std::string("ReadSpectrum/") + size).c_str(),
                                     ReadSpectrumBench, std::string(size));
        benchmark::RegisterBenchmark((std::string("Floor/") + size).c_str(), FloorBench,
                                     std::string(size));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
