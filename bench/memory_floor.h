#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The floors that reading an image is measured against: adding up every 16-bit word of a
// buffer that is already in memory, vectorised (built with -O3 -march=native), once on one
// core and once on all cores. Reading an image from a file has to bring the same bytes from
// memory and add them at least once, so no reader can beat these by construction.
class MemoryFloor {
  public:
    // Threads for the all-core floor are started here and wait, so that their start is not
    // part of the figure.
    MemoryFloor(const std::uint16_t* words, std::size_t wordCount);
    ~MemoryFloor();
    MemoryFloor(const MemoryFloor&) = delete;
    MemoryFloor& operator=(const MemoryFloor&) = delete;

    unsigned threadCount() const;
    std::uint64_t sumOnOneCore() const;
    // Wakes the all-core floor's threads and returns when all of them run, waiting for the
    // round; call it untimed before sumOnAllCores, which otherwise wakes them itself.
    void wakeAllCores();
    std::uint64_t sumOnAllCores();

  private:
    struct Pool;
    std::uint64_t sumChunks();

    const std::uint16_t* words_ = nullptr;
    std::size_t wordCount_ = 0;
    std::unique_ptr<Pool> pool_;
};

// Memory for the floors' words on 2 MB pages where the kernel grants them (transparent huge
// pages on `always` or `madvise`): on 4 KB pages one core sums 100 MB about a fifth slower
// than on huge pages, and a reader whose kernel copies from the page cache through the
// kernel's own huge mappings would beat such a floor.
struct FreeHugePages {
    void operator()(std::uint16_t* words) const;
};
using HugePageBuffer = std::unique_ptr<std::uint16_t[], FreeHugePages>;
HugePageBuffer HugePageWords(std::size_t count);

// The sum of `count` words, vectorised; the work of the floors.
std::uint64_t SumWords(const std::uint16_t* words, std::size_t count);
