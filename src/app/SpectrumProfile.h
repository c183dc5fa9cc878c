#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The profile of a spectrum image: the mean of every pixel column.

constexpr std::int32_t MaxColumns = 765;

// Column means of one image, one entry per pixel column; entries at and beyond the image's
// width are 0.
using Profile = std::array<std::int32_t, MaxColumns>;

// One image's profile with what ReadSpectrum leaves in the image variables.
struct SpectrumProfile {
    Profile profile{};
    std::uint16_t width = 0;
    std::uint16_t height = 0; // rows summed, at most 65535
    std::int32_t minimum = 0; // 1000000 for an image of width 0
    std::int32_t maximum = 0;
    // How the file was taken (cube, colour, scaling) and its header's wavelength axis.
    std::vector<std::string> notes;
};

// The profile of `columnSums` (anything with width() and mean(column), of at most MaxColumns
// columns) over `height` rows, with its extremes and no notes.
template <typename ColumnMeans>
SpectrumProfile ProfileOfMeans(const ColumnMeans& columnSums, std::uint16_t height) {
    SpectrumProfile read;
    read.width = static_cast<std::uint16_t>(columnSums.width());
    read.height = height;
    read.minimum = 1000000;
    for (std::size_t column = 0; column < columnSums.width(); ++column) {
        const auto mean = static_cast<std::int32_t>(columnSums.mean(column));
        read.profile[column] = mean;
        read.maximum = std::max(read.maximum, mean);
        read.minimum = std::min(read.minimum, mean);
    }
    return read;
}

// Reads the PIC file `name`, which the caller has found readable, on `threadCount` threads, or
// as many as the image's size asks for when it is 0 (measure::ThreadsForImageOf); the rows are
// read in blocks of about 128 KB. A file that ends too early raises platform::InOutError; an
// image wider than MaxColumns, or one of height 0 with columns, raises platform::GraphicError.
// Every error names the file.
SpectrumProfile ReadPicSpectrum(const std::string& name, unsigned threadCount);
