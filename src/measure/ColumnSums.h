#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace measure {

// How the 16-bit samples handed to the summing are stored.
enum class SampleLayout {
    // Unsigned, in the machine's byte order.
    Native,
    // Signed, big-endian, with an offset of 32768, as FITS camera files store them: turned
    // into unsigned samples (bytes swapped, sign bit flipped) in the summing loop itself, so
    // that their rows need no pass of their own over memory.
    BigEndianOffset,
};

// The one place where rows of 16-bit samples are summed per column, for every image reader.
// A reader hands it rows of `width` samples, column 0 first; one accumulator per thread, each
// over its own rows, and `merge` adds them up. Sums are exact for any number of rows, so the
// result does not depend on how the rows were split between threads.
class ColumnSums {
  public:
    explicit ColumnSums(std::size_t width);

    std::size_t width() const { return width_; }
    std::uint64_t rowCount() const { return flushedRows_ + pendingRows_; }

    // Adds `rowCount` rows of width() samples each, stored one after the other as `layout` says.
    void addRows(const std::uint16_t* samples, std::size_t rowCount,
                 SampleLayout layout = SampleLayout::Native);
    // Adds the rows of `other`, which must have the same width.
    void merge(const ColumnSums& other);
    // Starts again with no rows and `width` columns, in the memory it already holds where that
    // is enough.
    void reset(std::size_t width);
    // Makes room for `width` columns without touching it, so that a reset to that width
    // allocates nothing.
    void reserve(std::size_t width);

    // Sum of one column over all rows added so far. Inline: the binning of 4096 columns took
    // twice as long with a call for each.
    std::uint64_t sum(std::size_t column) const { return totals_[column] + pending_[column]; }
    // Sum of one column divided by rowCount(), the remainder dropped; rowCount() must not be 0.
    std::uint64_t mean(std::size_t column) const;

  private:
    template <SampleLayout layout>
    void addRowsOf(const std::uint16_t* samples, std::size_t rowCount);
    // Adds rows that the 32-bit sums still hold without a flush.
    template <SampleLayout layout>
    void addUnflushedRowsOf(const std::uint16_t* samples, std::size_t rowCount);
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
