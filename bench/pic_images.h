#pragma once

#include <cstdint>
#include <functional>
#include <string>

// PIC spectrum images for the benchmarks: header as the reader expects it (data start 512,
// width at byte 68, height at 70), then `height` rows of `width` pseudo-random 16-bit pixels
// over the whole range, the same for the same arguments. Written row by row, so that an image
// of 100 MB needs no memory of that size. Raises std::runtime_error when the file cannot be
// written.
void writeBenchImage(const std::string& fileName, std::uint16_t width, std::uint16_t height,
                     std::uint32_t seed);

constexpr std::uint16_t kLargestWidth = 765;
constexpr std::uint16_t kLargestHeight = 65535;

// One step of the xorshift generator the bench images draw their noise from; `state` must not
// be 0.
inline std::uint32_t nextXorshift(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The same layout with rows that `fillRow` makes, one call per row, first row first: it gets
// `width` pixels to fill. Written and dropped from the page cache like writeBenchImage.
void writePicImage(const std::string& fileName, std::uint16_t width, std::uint16_t height,
                   const std::function<void(std::uint16_t* row)>& fillRow);
