#pragma once

#include <cstdint>
#include <string>

// A limb spectrum at the largest size the reader takes, with the four lines of the sample data
// in it, so that the automatic evaluation has something to find: `width` columns of the sample
// spectrum at `velocityKmPerS`, `height` rows, the same bytes for the same arguments, written as
// writePicImage writes. Raises std::runtime_error when the file cannot be written.
void writeSpectrumBenchImage(const std::string& fileName, std::uint16_t width, std::uint16_t height,
                             double velocityKmPerS, std::uint32_t seed);
