#include "ParallelColumnSums.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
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

struct RowRange {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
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

void sumRange(const RowRange& range, const RowFetcher& fetchRows, ColumnSums& sums,
              const FirstFailure& failure) {
    const std::size_t width = sums.width();
    const std::size_t rowsPerBlock = std::max<std::size_t>(1, kBlockBytes / 2 / width);
    // Kept from one image to the next: a block this large would otherwise be mapped anew for
    // every image, and its first touch costs page faults as long as the reading of a small image.
    thread_local std::vector<std::uint16_t> block;
    block.resize(rowsPerBlock * width);
    for (std::uint64_t done = 0; done < range.count && !failure.happened();) {
        const auto rows =
            static_cast<std::size_t>(std::min<std::uint64_t>(rowsPerBlock, range.count - done));
        fetchRows(range.first + done, rows, block.data());
        sums.addRows(block.data(), rows);
        done += rows;
    }
}

} // namespace

unsigned ThreadsForImageOf(std::uint64_t byteCount) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t worthwhile = std::max<std::uint64_t>(1, byteCount / kBytesPerThread);
    return static_cast<unsigned>(std::min<std::uint64_t>(worthwhile, cores));
}

ColumnSums SumColumns(std::size_t width, std::uint64_t rowCount, unsigned threadCount,
                      const RowFetcher& fetchRows) {
    ColumnSums total(width);
    if (width == 0) {
        total.addRows(nullptr, static_cast<std::size_t>(rowCount));
        return total;
    }
    threadCount = static_cast<unsigned>(
        std::clamp<std::uint64_t>(threadCount, 1, std::max<std::uint64_t>(rowCount, 1)));
    std::vector<ColumnSums> partSums(threadCount, ColumnSums(width));
    std::vector<RowRange> ranges(threadCount);
    for (unsigned part = 0; part < threadCount; ++part) {
        ranges[part].first = rowCount * part / threadCount;
        ranges[part].count = rowCount * (part + 1) / threadCount - ranges[part].first;
    }

    FirstFailure failure;
    auto sumPart = [&](unsigned part) {
        try {
            sumRange(ranges[part], fetchRows, partSums[part], failure);
        } catch (...) {
            failure.record(std::current_exception());
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(threadCount - 1);
        for (unsigned part = 1; part < threadCount; ++part) {
            try {
                helpers.emplace_back(sumPart, part);
            } catch (const std::system_error&) {
                // No thread to be had (a process limit): this part is summed here instead.
                sumPart(part);
            }
        }
        sumPart(0);
    }
    failure.rethrow();
    for (const ColumnSums& part : partSums) {
        total.merge(part);
    }
    return total;
}

} // namespace measure
