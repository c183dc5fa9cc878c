#include "SpectrumReader.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "measure/ParallelColumnSums.h"
#include "platform/Errors.h"
#include "platform/WordFile.h"

#include <algorithm>

Profile Profile1{};
Profile Profile2{};
std::uint16_t ImageWidth = 0;
std::uint16_t ImageHeight = 0;
std::int32_t ProfileMin = 0;
std::int32_t ProfileMax = 0;

namespace {

// Header fields of a PIC file, as word indices (byte offset / 2).
constexpr std::size_t kDataStartWord = 1; // byte offset of the first pixel row
constexpr std::size_t kWidthWord = 34;    // columns
constexpr std::size_t kHeightWord = 35;   // rows
// The header is read up to the last of the words at 36, 59 and 60, which nothing uses, so a
// file must reach byte 122.
constexpr std::size_t kHeaderWords = 61;

constexpr std::int32_t kNoMinimumYet = 1000000;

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

// A thread count of 0 leaves the choice to the image's size.
void readSpectrum(const std::string& name, Profile& profile, unsigned threadCount) {
    if (!FileAvailable(name)) {
        DrawingState.StatusLeft = " Bild " + name + " nicht gefunden !";
        return;
    }

    // Everything is summed here first, so that a file refused or ending early leaves the
    // profile and the image variables of the last good read.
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

    profile.fill(0);
    ImageWidth = header.width;
    ImageHeight = header.height;
    ProfileMax = 0;
    ProfileMin = kNoMinimumYet;
    for (std::size_t column = 0; column < header.width; ++column) {
        const auto mean = static_cast<std::int32_t>(columnSums.mean(column));
        profile[column] = mean;
        if (mean > ProfileMax) {
            ProfileMax = mean;
        }
        if (mean < ProfileMin) {
            ProfileMin = mean;
        }
    }
}

} // namespace

void ReadSpectrum(const std::string& name, Profile& profile) {
    readSpectrum(name, profile, 0);
}

void ReadSpectrum(const std::string& name, Profile& profile, unsigned threadCount) {
    readSpectrum(name, profile, std::max(threadCount, 1u));
}
