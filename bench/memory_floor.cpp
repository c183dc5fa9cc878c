#include "memory_floor.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <vector>

void FreeHugePages::operator()(std::uint16_t* words) const {
    std::free(words);
}

HugePageBuffer HugePageWords(std::size_t count) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t bytes = (count * 2 + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, std::max(bytes, kHugePage));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    // Before the first touch, so that the pages are huge from the start.
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    return HugePageBuffer(static_cast<std::uint16_t*>(memory));
}

std::uint64_t SumWords(const std::uint16_t* words, std::size_t count) {
    // 32-bit lanes hold 65537 words of 65535; each chunk of 32768 words is added in them, so
    // that the compiler can use the widest vectors the processor has.
    constexpr std::size_t kChunk = 32768;
    std::uint64_t total = 0;
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t end = std::min(count, start + kChunk);
        std::uint32_t chunkSum = 0;
        for (std::size_t i = start; i < end; ++i) {
            chunkSum += words[i];
        }
        total += chunkSum;
    }
    return total;
}

namespace {

// 128 KB, the reader's block.
constexpr std::size_t kChunkWords = std::size_t{64} << 10;

} // namespace

// Threads that sleep on a generation counter between rounds (a futex: one system call wakes
// them all), so that they neither start anew each round nor take cores from other figures.
// Woken, they spin until the round starts: the floor is the cores' bandwidth, not how soon a
// busy machine schedules a woken thread (a pool that spun all along beat a floor that timed
// the waking, 2.0 against 4.8 ms at a load of 11).
struct MemoryFloor::Pool {
    std::vector<std::jthread> threads;
    std::vector<std::uint64_t> partSums;
    std::atomic<std::uint64_t> generation{0};
    std::atomic<unsigned> awake{0};
    std::atomic<std::uint64_t> started{0};
    bool woken = false;
    // Chunks of the buffer handed out one at a time, as the reader hands out its blocks, so
    // that a core the machine holds up takes fewer.
    std::atomic<std::size_t> nextChunk{0};
    std::atomic<unsigned> finished{0};
    std::atomic<bool> stop{false};
};

MemoryFloor::MemoryFloor(const std::uint16_t* words, std::size_t wordCount)
    : words_(words), wordCount_(wordCount), pool_(std::make_unique<Pool>()) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    pool_->partSums.resize(threads);
    for (unsigned part = 1; part < threads; ++part) {
        pool_->threads.emplace_back([this, part] {
            std::uint64_t seen = 0;
            while (true) {
                pool_->generation.wait(seen, std::memory_order_acquire);
                if (pool_->stop.load(std::memory_order_relaxed)) {
                    return;
                }
                seen = pool_->generation.load(std::memory_order_acquire);
                pool_->awake.fetch_add(1, std::memory_order_acq_rel);
                while (pool_->started.load(std::memory_order_acquire) != seen) {
                    if (pool_->stop.load(std::memory_order_relaxed)) {
                        return; // woken, then the floor went without a round
                    }
                }
                pool_->partSums[part] = sumChunks();
                pool_->finished.fetch_add(1, std::memory_order_acq_rel);
            }
        });
    }
}

MemoryFloor::~MemoryFloor() {
    pool_->stop.store(true, std::memory_order_relaxed);
    pool_->generation.fetch_add(1, std::memory_order_acq_rel);
    pool_->generation.notify_all();
}

std::uint64_t MemoryFloor::sumChunks() {
    std::uint64_t total = 0;
    while (true) {
        const std::size_t first =
            pool_->nextChunk.fetch_add(kChunkWords, std::memory_order_relaxed);
        if (first >= wordCount_) {
            return total;
        }
        total += SumWords(words_ + first, std::min(kChunkWords, wordCount_ - first));
    }
}

unsigned MemoryFloor::threadCount() const {
    return static_cast<unsigned>(pool_->partSums.size());
}

std::uint64_t MemoryFloor::sumOnOneCore() const {
    return SumWords(words_, wordCount_);
}

void MemoryFloor::wakeAllCores() {
    if (pool_->woken) {
        return;
    }
    const unsigned threads = threadCount();
    pool_->finished.store(0, std::memory_order_relaxed);
    pool_->nextChunk.store(0, std::memory_order_relaxed);
    pool_->awake.store(0, std::memory_order_relaxed);
    pool_->generation.fetch_add(1, std::memory_order_acq_rel);
    pool_->generation.notify_all();
    while (pool_->awake.load(std::memory_order_acquire) != threads - 1) {
    }
    pool_->woken = true;
}

std::uint64_t MemoryFloor::sumOnAllCores() {
    wakeAllCores();
    pool_->woken = false;
    const unsigned threads = threadCount();
    pool_->started.store(pool_->generation.load(std::memory_order_relaxed),
                         std::memory_order_release);
    std::uint64_t total = sumChunks();
    while (pool_->finished.load(std::memory_order_acquire) != threads - 1) {
    }
    for (unsigned part = 1; part < threads; ++part) {
        total += pool_->partSums[part];
    }
    return total;
}
