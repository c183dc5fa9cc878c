#pragma once

#include "ColumnSums.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace measure {

// Copies rows [firstRow, firstRow + rowCount) of an image, width samples each, one after the
// other into `rows`. Called from several threads at once, each with its own rows and buffer,
// so it must be safe to call concurrently (pread on one descriptor is; a shared file position
// is not). It reports a failure by throwing.
using RowFetcher =
    std::function<void(std::uint64_t firstRow, std::size_t rowCount, std::uint16_t* rows)>;

// How many threads pay for summing an image of `byteCount` bytes: one for every 4 MB (below
// that, handing out the work costs more than it saves), never more than the machine has cores.
unsigned ThreadsForImageOf(std::uint64_t byteCount);

// Sums the columns of `rowCount` rows of `width` samples on `threadCount` threads. The rows
// are fetched in blocks of about 128 KB, each block by whichever thread is free next, into
// that thread's own buffer, and summed into that thread's own ColumnSums; the sums are merged
// at the end, so the result is the same for any thread count and any order. With a thread
// count of 1 everything runs on the calling thread, so a fetcher that cannot be called
// concurrently (a library's file handle) may still be used that way. When a fetch throws, the other
// threads stop after their current block and the first exception is raised here, once every thread
// has ended. The fetched rows are stored as `layout` says.
ColumnSums SumColumns(std::size_t width, std::uint64_t rowCount, unsigned threadCount,
                      const RowFetcher& fetchRows, SampleLayout layout = SampleLayout::Native);

} // namespace measure
