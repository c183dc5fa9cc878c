#include "ParallelColumnSums.h"

#include "PartMemory.h"
#include "WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace measure {

namespace {

// Small enough that a block stays in the core's own cache between its fetch and its sum,
// large enough that the fetch's own cost (a system call) is lost in its copy; 128 KB was
// faster than 32 KB, 64 KB, 512 KB and 1 MB on the largest image (docs/performance.md).
constexpr std::size_t kBlockBytes = std::size_t{128} << 10;
// Below this, one thread reads faster than several can be started.
constexpr std::uint64_t kBytesPerThread = std::uint64_t{4} << 20;
// The part memory (blocks and sums) of images up to this width is kept from one image to the
// next; that of wider ones, rare and slow to sum anyway, is given back so that one odd image
// does not hold it for good.
constexpr std::size_t kMostKeptColumns = std::size_t{1} << 14;

// The blocks of rows still to be summed, handed out one at a time: a thread that the machine
// holds up takes fewer, instead of holding up the others at the end.
class BlockQueue {
  public:
    BlockQueue(std::size_t width, std::uint64_t rowCount, std::size_t rowsPerBlock)
        : width_(width), rowCount_(rowCount), rowsPerBlock_(rowsPerBlock) {}
    std::size_t width() const { return width_; }
    std::size_t rowsPerBlock() const { return rowsPerBlock_; }
    // The first row of the next block, or rowCount() when none is left.
    std::uint64_t take() {
        const std::uint64_t block = next_.fetch_add(1, std::memory_order_relaxed);
        return std::min(rowCount_, block * rowsPerBlock_);
    }
    std::uint64_t rowCount() const { return rowCount_; }

  private:
    std::size_t width_;
    std::uint64_t rowCount_;
    std::size_t rowsPerBlock_;
    std::atomic<std::uint64_t> next_{0};
};

class FirstFailure {
  public:
    void record(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) {
            failure_ = std::move(failure);
        }
        failed_.store(true, std::memory_order_relaxed);
    }
    bool happened() const { return failed_.load(std::memory_order_relaxed); }
    void rethrow() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    std::mutex mutex_;
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};
};

// Returns whether the part took any block: a thread woken after the queue ran dry leaves its
// sums as they were, neither cleared nor to be merged.
bool sumBlocks(BlockQueue& blocks, const RowFetcher& fetchRows, SampleLayout layout,
               ColumnSums& sums, std::uint16_t* block, const FirstFailure& failure) {
    bool tookAny = false;
    while (!failure.happened()) {
        const std::uint64_t firstRow = blocks.take();
        if (firstRow == blocks.rowCount()) {
            break;
        }
        if (!tookAny) {
            // Cleared by the thread that sums into them, at the same time as the others and
            // into its own cache.
            sums.reset(blocks.width());
            tookAny = true;
        }
        const auto rows = static_cast<std::size_t>(
            std::min<std::uint64_t>(blocks.rowsPerBlock(), blocks.rowCount() - firstRow));
        fetchRows(firstRow, rows, block);
        sums.addRows(block, rows, layout);
    }
    return tookAny;
}

} // namespace

unsigned ThreadsForImageOf(std::uint64_t byteCount) {
    // Asked once: the C library reads it from a file in /sys each time.
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t worthwhile = std::max<std::uint64_t>(1, byteCount / kBytesPerThread);
    return static_cast<unsigned>(std::min<std::uint64_t>(worthwhile, cores));
}

ColumnSums SumColumns(std::size_t width, std::uint64_t rowCount, unsigned threadCount,
                      const RowFetcher& fetchRows, SampleLayout layout) {
    ColumnSums total(width);
    if (width == 0) {
        total.addRows(nullptr, static_cast<std::size_t>(rowCount));
        return total;
    }
    threadCount = static_cast<unsigned>(
        std::clamp<std::uint64_t>(threadCount, 1, std::max<std::uint64_t>(rowCount, 1)));
    const KeptPartMemory memory(width <= kMostKeptColumns);
    PartMemory& parts = *memory;
    BlockQueue blocks(width, rowCount, std::max<std::size_t>(1, kBlockBytes / 2 / width));
    parts.prepare(threadCount, width, blocks.rowsPerBlock() * width);
    FirstFailure failure;
    // One flag a part, each written by the thread of its part only; read once all have ended.
    std::vector<unsigned char> summed(threadCount, 0);
    auto sumPart = [&](unsigned part) {
        try {
            summed[part] =
                sumBlocks(blocks, fetchRows, layout, parts.sums(part), parts.block(part), failure)
                    ? 1
                    : 0;
        } catch (...) {
            failure.record(std::current_exception());
        }
    };
    WorkerThreads::shared().run(threadCount, sumPart);
    failure.rethrow();
    for (unsigned part = 0; part < threadCount; ++part) {
        if (summed[part] != 0) {
            total.merge(parts.sums(part));
        }
    }
    return total;
}

} // namespace measure
