#include "SpectrumReader.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Errors.h"
#include "platform/WordFile.h"

Profile Profile1{};
Profile Profile2{};
std::uint16_t ImageWidth = 0;
std::uint16_t ImageHeight = 0;
std::int32_t ProfileMin = 0;
std::int32_t ProfileMax = 0;

namespace {

// Header fields of a PIC file, as word indices (byte offset / 2).
constexpr std::uint64_t kDataStartWord = 1;            // byte offset of the first pixel row
constexpr std::uint64_t kWidthWord = 34;               // columns
constexpr std::uint64_t kHeightWord = 35;              // rows
constexpr std::uint64_t kUnusedWords[] = {36, 59, 60}; // read, so a file must reach byte 122

constexpr std::int32_t kNoMinimumYet = 1000000;

struct PicHeader {
    std::uint16_t dataStart = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

PicHeader readHeader(platform::WordFile& file) {
    PicHeader header;
    file.seekWord(kDataStartWord);
    header.dataStart = file.readWord();
    file.seekWord(kWidthWord);
    header.width = file.readWord();
    header.height = file.readWord();
    for (const std::uint64_t word : kUnusedWords) {
        file.seekWord(word);
        file.readWord();
    }
    return header;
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

void ReadSpectrum(const std::string& name, Profile& profile) {
    if (!FileAvailable(name)) {
        DrawingState.StatusLeft = " Bild " + name + " nicht gefunden !";
        return;
    }

    // Everything is summed here first, so that a file refused or ending early leaves the
    // profile and the image variables of the last good read. Unsigned 32-bit sums cannot
    // overflow for any height a PIC header can declare (65535 rows of 65535 stay below 2^32),
    // and they add up about twice as fast as 64-bit ones.
    std::array<std::uint16_t, MaxColumns> rowBuffer;
    std::array<std::uint32_t, MaxColumns> columnSums{};
    PicHeader header;
    {
        platform::WordFile file(name);
        header = readHeader(file);
        refuseUnusableSize(name, header);
        file.seekWord(header.dataStart / 2);
        for (std::uint32_t row = 0; row < header.height; ++row) {
            file.read(rowBuffer.data(), header.width);
            for (std::size_t column = 0; column < header.width; ++column) {
                columnSums[column] += rowBuffer[column];
            }
        }
    }

    profile.fill(0);
    ImageWidth = header.width;
    ImageHeight = header.height;
    ProfileMax = 0;
    ProfileMin = kNoMinimumYet;
    for (std::size_t column = 0; column < header.width; ++column) {
        const auto mean = static_cast<std::int32_t>(columnSums[column] / header.height);
        profile[column] = mean;
        if (mean > ProfileMax) {
            ProfileMax = mean;
        }
        if (mean < ProfileMin) {
            ProfileMin = mean;
        }
    }
}
