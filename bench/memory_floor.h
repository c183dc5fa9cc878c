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
    std::uint64_t sumOnAllCores();

  private:
    struct Pool;
    std::uint64_t sumChunks();

    const std::uint16_t* words_ = nullptr;
    std::size_t wordCount_ = 0;
    std::unique_ptr<Pool> pool_;
};

// The sum of `count` words, vectorised; the work of the floors.
std::uint64_t SumWords(const std::uint16_t* words, std::size_t count);
