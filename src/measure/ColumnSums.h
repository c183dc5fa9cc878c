#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace measure {

// The one place where rows of 16-bit samples are summed per column, for every image reader.
// A reader hands it rows of `width` samples, column 0 first; one accumulator per thread, each
// over its own rows, and `merge` adds them up. Sums are exact for any number of rows, so the
// result does not depend on how the rows were split between threads.
class ColumnSums {
  public:
    explicit ColumnSums(std::size_t width);

    std::size_t width() const { return width_; }
    std::uint64_t rowCount() const { return flushedRows_ + pendingRows_; }

    // Adds `rowCount` rows of width() samples each, stored one after the other.
    void addRows(const std::uint16_t* samples, std::size_t rowCount);
    // Adds the rows of `other`, which must have the same width.
    void merge(const ColumnSums& other);

    // Sum of one column over all rows added so far.
    std::uint64_t sum(std::size_t column) const;
    // Sum of one column divided by rowCount(), the remainder dropped; rowCount() must not be 0.
    std::uint64_t mean(std::size_t column) const;

  private:
    void flush();

    std::size_t width_ = 0;
    // 32-bit sums of at most kRowsPerFlush rows, which cannot overflow and add up about twice
    // as fast as 64-bit ones; moved into the 64-bit totals before they could.
    std::vector<std::uint32_t> pending_;
    std::vector<std::uint64_t> totals_;
    std::uint32_t pendingRows_ = 0;
    std::uint64_t flushedRows_ = 0;
};

} // namespace measure
