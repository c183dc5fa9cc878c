#include "SpectrumProfile.h"

#include "measure/ParallelColumnSums.h"
#include "platform/Errors.h"
#include "platform/WordFile.h"

#include <array>

namespace {

// Header fields of a PIC file, as word indices (byte offset / 2).
constexpr std::size_t kDataStartWord = 1; // byte offset of the first pixel row
constexpr std::size_t kWidthWord = 34;    // columns
constexpr std::size_t kHeightWord = 35;   // rows
// The header is read up to the last of the words at 36, 59 and 60, which nothing uses, so a
// file must reach byte 122.
constexpr std::size_t kHeaderWords = 61;

struct PicHeader {
    std::uint16_t dataStart = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

PicHeader readHeader(const platform::WordFile& file) {
    std::array<std::uint16_t, kHeaderWords> words;
    file.readAt(0, words.data(), words.size());
    return {words[kDataStartWord], words[kWidthWord], words[kHeightWord]};
}

void refuseUnusableSize(const std::string& name, const PicHeader& header) {
    if (header.width > MaxColumns) {
        throw platform::GraphicError("Das Bild " + platform::quoted(name) + " ist " +
                                     std::to_string(header.width) +
                                     " Spalten breit; ausgewertet werden h\u00F6chstens " +
                                     std::to_string(MaxColumns) + " Spalten.");
    }
    if (header.height == 0 && header.width > 0) {
        throw platform::GraphicError("Das Bild " + platform::quoted(name) + " hat " +
                                     std::to_string(header.width) +
                                     " Spalten, aber keine einzige Zeile.");
    }
}

} // namespace

SpectrumProfile ReadPicSpectrum(const std::string& name, unsigned threadCount) {
    const platform::WordFile file(name);
    const PicHeader header = readHeader(file);
    refuseUnusableSize(name, header);
    if (threadCount == 0) {
        threadCount = measure::ThreadsForImageOf(std::uint64_t{header.width} * header.height * 2);
    }
    const std::uint64_t firstPixelWord = header.dataStart / 2;
    const measure::ColumnSums columnSums = measure::SumColumns(
        header.width, header.height, threadCount,
        [&](std::uint64_t firstRow, std::size_t rowCount, std::uint16_t* rows) {
            file.readAt(firstPixelWord + firstRow * header.width, rows, rowCount * header.width);
        });

    return ProfileOfMeans(columnSums, header.height);
}
