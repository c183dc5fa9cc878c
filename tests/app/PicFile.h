#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bytes of a PIC spectrum image for tests: a header of `dataStart` bytes (at least 122) with
// the data start at byte 2, the width at 68 and the height at 70, then the pixel words
// row by row, little-endian.
struct PicImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint16_t> pixels; // row after row
    std::uint16_t dataStart = 128;
};

std::string picBytes(const PicImage& image);
// The image in the PIC bytes `bytes` (as picBytes writes them), its header read as the
// program reads it.
PicImage picImageOf(const std::string& bytes);
// The same image with only its first `width` columns.
PicImage firstColumns(const PicImage& image, std::uint16_t width);

// An image whose every column holds the given value in every row.
PicImage uniformColumns(const std::vector<std::uint16_t>& columnValues, std::uint16_t height);
