#pragma once

#include "ColumnSums.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace measure {

// What the parts of one SumColumns call sum with: for each part a block of rows and its
// sums. Made by the calling thread, so that a worker thread allocates nothing: its first
// allocation would make it a heap of its own (a mapping of 64 MB and three more calls that lock
// the process's memory map against every other thread's page faults), which cost a fresh
// process a quarter of a millisecond before its first block. The blocks are one allocation,
// left uninitialised: its pages are first touched by the fetches, each block's on the thread
// that sums it, at the same time as the others'.
class PartMemory {
  public:
    // Room for `parts` blocks of `blockSamples` samples and part sums of `width` columns.
    void prepare(unsigned parts, std::size_t width, std::size_t blockSamples);
    ColumnSums& sums(unsigned part) { return sums_[part]; }
    std::uint16_t* block(unsigned part) { return blocks_.get() + part * stride_; }

  private:
    friend class KeptPartMemory;

    std::vector<ColumnSums> sums_;
    std::unique_ptr<std::uint16_t[]> blocks_;
    std::size_t blockCapacity_ = 0;
    std::size_t stride_ = 0;
    std::unique_ptr<PartMemory> next_; // while it is kept for the next call
};

// The part memory of one call, taken from that of earlier calls and kept again for the next
// when the call ends, one for each call running at the same time. Made anew for every image,
// the blocks and the part sums of a wide one (48 KB a thread at 4096 columns) came from memory
// the C library had just handed back to the system, and their page faults took a quarter of
// the time that all cores take to sum a 4096 x 4096 image (docs/performance.md). Kept memory is
// never given back: unmapped when the program ends, the blocks made the end of `spektrum
// --auswerten` slower. With `kept` false (for images too wide to hold on to) it is the call's
// own.
class KeptPartMemory {
  public:
    explicit KeptPartMemory(bool kept);
    ~KeptPartMemory();
    KeptPartMemory(const KeptPartMemory&) = delete;
    KeptPartMemory& operator=(const KeptPartMemory&) = delete;

    PartMemory& operator*() const { return *memory_; }

  private:
    static std::unique_ptr<PartMemory> take();
    static void keep(std::unique_ptr<PartMemory> memory);

    std::unique_ptr<PartMemory> memory_;
    bool kept_;
};

} // namespace measure
