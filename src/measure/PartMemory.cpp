#include "PartMemory.h"

#include <mutex>

namespace measure {

namespace {

constexpr std::size_t kPageSamples = 4096 / sizeof(std::uint16_t);
constexpr std::size_t kLineSamples = 64 / sizeof(std::uint16_t);

// The part memory that no call holds at the moment.
struct Pool {
    std::mutex mutex;
    std::unique_ptr<PartMemory> first;
};

Pool& pool() {
    static Pool& kept = *new Pool;
    return kept;
}

} // namespace

void PartMemory::prepare(unsigned parts, std::size_t width, std::size_t blockSamples) {
    if (sums_.size() < parts) {
        sums_.resize(parts, ColumnSums(0));
    }
    for (unsigned part = 0; part < parts; ++part) {
        sums_[part].reserve(width);
    }
    // Whole pages for each block, with room for where the allocation starts in its first, so
    // that no two threads fault on one page.
    stride_ = (blockSamples + kLineSamples + kPageSamples - 1) / kPageSamples * kPageSamples;
    if (blockCapacity_ < stride_ * parts) {
        blocks_ = std::make_unique_for_overwrite<std::uint16_t[]>(stride_ * parts);
        blockCapacity_ = stride_ * parts;
    }
}

KeptPartMemory::KeptPartMemory(bool kept)
    : memory_(kept ? take() : std::make_unique<PartMemory>()), kept_(kept) {}

KeptPartMemory::~KeptPartMemory() {
    if (kept_) {
        keep(std::move(memory_));
    }
}

std::unique_ptr<PartMemory> KeptPartMemory::take() {
    Pool& kept = pool();
    const std::lock_guard lock(kept.mutex);
    if (!kept.first) {
        return std::make_unique<PartMemory>();
    }
    std::unique_ptr<PartMemory> memory = std::move(kept.first);
    kept.first = std::move(memory->next_);
    return memory;
}

void KeptPartMemory::keep(std::unique_ptr<PartMemory> memory) {
    Pool& kept = pool();
    const std::lock_guard lock(kept.mutex);
    memory->next_ = std::move(kept.first);
    kept.first = std::move(memory);
}

} // namespace measure
