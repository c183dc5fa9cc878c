// ReadSpectrum against floors that no reader can beat, timed in pairs: adding up the same
// bytes already in memory on one core and on all cores (memory_floor.h). Before timing, the
// reader is checked against the plain column means, on one thread and on several.
//
// Cache state: bench/run.sh writes the images and drops them from the page cache. Each warm
// figure starts from the file as read from disk (page_cache.h), and before every warm read the
// file is checked to be still wholly in the page cache; where the machine has taken any of it
// away, it is brought back the same way, untimed, so every warm figure reads from a cache in the
// same pieces. The cold figure evicts the file (posix_fadvise DONTNEED) before each read, the
// reader's and its baseline's alike.

#include "bench_data.h"
#include "memory_floor.h"
#include "page_cache.h"
#include "paired_timing.h"
#include "plain_column_means.h"

#include "app/SpectrumReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::string dataFolder;
constexpr std::size_t kDataStart = 512; // as bench/pic_images.h writes them

std::string imageOf(const std::string& size) {
    return dataFolder + "/" + size + "/randlin1.pic";
}

void exitWith(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

void ExpectReaderAgreesWithPlainMeans(const std::string& fileName) {
    Profile plainMeans{};
    const std::uint16_t width = PlainColumnMeans(fileName, plainMeans.data());
    for (const unsigned threads : {1u, 3u, 8u}) {
        Profile profile{};
        ReadSpectrum(fileName, profile, threads);
        if (width == 0 || width != ImageWidth || profile != plainMeans) {
            exitWith("ReadSpectrum disagrees with the plain column means on " + fileName);
        }
    }
}

// The pixel words of a benchmark image, read into memory once.
class PixelsInMemory {
  public:
    explicit PixelsInMemory(const std::string& fileName) {
        const int descriptor = ::open(fileName.c_str(), O_RDONLY);
        const off_t size = descriptor < 0 ? 0 : ::lseek(descriptor, 0, SEEK_END);
        if (size <= static_cast<off_t>(kDataStart)) {
            exitWith("cannot read " + fileName);
        }
        wordCount_ = (static_cast<std::size_t>(size) - kDataStart) / 2;
        const std::size_t bytes = wordCount_ * 2;
        words_ = HugePageWords(wordCount_);
        if (::pread(descriptor, words_.get(), bytes, kDataStart) != static_cast<ssize_t>(bytes)) {
            exitWith("cannot read " + fileName);
        }
        ::close(descriptor);
        floor_ = std::make_unique<MemoryFloor>(words_.get(), wordCount_);
    }
    MemoryFloor& floor() { return *floor_; }

  private:
    std::size_t wordCount_ = 0;
    HugePageBuffer words_;
    std::unique_ptr<MemoryFloor> floor_;
};

void evict(const std::string& fileName) {
    const int descriptor = ::open(fileName.c_str(), O_RDONLY);
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
}

// Brings the file back into the page cache where the machine took any of it away since the
// last read (other work on a shared machine does), so that a warm figure never reads from the
// disk. The whole file comes back as read from disk: filling in only the pages taken, time
// after time, left it in ever more and smaller pieces (948 instead of 66 after 40 minutes), and
// the warm reads slowed with them (docs/performance.md). Returns whether it had to.
bool keepWarm(const std::string& fileName) {
    const int descriptor = ::open(fileName.c_str(), O_RDONLY);
    const off_t size = descriptor < 0 ? 0 : ::lseek(descriptor, 0, SEEK_END);
    void* mapped = size > 0 ? ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED,
                                     descriptor, 0)
                            : MAP_FAILED;
    bool resident = true;
    if (mapped != MAP_FAILED) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> pages((static_cast<std::size_t>(size) + page - 1) / page);
        resident = ::mincore(mapped, static_cast<std::size_t>(size), pages.data()) == 0 &&
                   std::all_of(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; });
        ::munmap(mapped, static_cast<std::size_t>(size));
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (!resident) {
        CacheAsReadFromDisk(fileName);
    }
    return !resident;
}

// What a plain program gets from the file system: the whole file read in 1 MB blocks.
void readWholeFile(const std::string& fileName) {
    static std::vector<char> block(std::size_t{1} << 20);
    const int descriptor = ::open(fileName.c_str(), O_RDONLY);
    while (::read(descriptor, block.data(), block.size()) > 0) {
    }
    ::close(descriptor);
    benchmark::DoNotOptimize(block.data());
}

void MemoryFloorBench(benchmark::State& state, const std::string& size) {
    PixelsInMemory pixels(imageOf(size));
    RunPairedPrepared(
        state, [&] { benchmark::DoNotOptimize(pixels.floor().sumOnAllCores()); },
        [&] { benchmark::DoNotOptimize(pixels.floor().sumOnOneCore()); },
        [&] { pixels.floor().wakeAllCores(); }, nullptr);
    state.counters["threads"] = pixels.floor().threadCount();
}

// `threads` 0: as many as ReadSpectrum chooses by the image's size.
void WarmReadingBench(benchmark::State& state, const std::string& size, unsigned threads) {
    const std::string fileName = imageOf(size);
    ExpectReaderAgreesWithPlainMeans(fileName);
    CacheAsReadFromDisk(fileName);
    PixelsInMemory pixels(fileName);
    Profile profile{};
    int rewarmed = 0;
    RunPairedPrepared(
        state,
        [&] {
            if (threads == 0) {
                ReadSpectrum(fileName, profile);
            } else {
                ReadSpectrum(fileName, profile, threads);
            }
            benchmark::DoNotOptimize(profile);
        },
        [&] {
            MemoryFloor& floor = pixels.floor();
            benchmark::DoNotOptimize(threads == 1 ? floor.sumOnOneCore() : floor.sumOnAllCores());
        },
        [&] { rewarmed += keepWarm(fileName) ? 1 : 0; },
        [&] {
            if (threads != 1) {
                pixels.floor().wakeAllCores();
            }
        });
    // How often the machine had taken part of the file from the page cache between two reads.
    state.counters["rewarmed"] = rewarmed;
}

void ColdReadingBench(benchmark::State& state, const std::string& size) {
    const std::string fileName = imageOf(size);
    Profile profile{};
    RunPaired(
        state,
        [&] {
            ReadSpectrum(fileName, profile);
            benchmark::DoNotOptimize(profile);
        },
        [&] { readWholeFile(fileName); }, [&] { evict(fileName); });
    readWholeFile(fileName); // leave it warm for what follows
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dataFolder = BenchDataFolder(argc, argv);
    benchmark::RegisterBenchmark("Floor/largest", MemoryFloorBench, std::string("largest"))
        ->UseManualTime()
        ->Iterations(20);
    benchmark::RegisterBenchmark("Reading/largest", WarmReadingBench, std::string("largest"), 0u)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("Reading/largest-one-thread", WarmReadingBench,
                                 std::string("largest"), 1u)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("Reading/largest-cold", ColdReadingBench, std::string("largest"))
        ->UseManualTime()
        ->Iterations(2);
    benchmark::RegisterBenchmark("Reading/small", WarmReadingBench, std::string("small"), 1u)
        ->UseManualTime()
        ->Iterations(1000);
    benchmark::RegisterBenchmark("Reading/sample", WarmReadingBench, std::string("sample"), 1u)
        ->UseManualTime()
        ->Iterations(1000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
