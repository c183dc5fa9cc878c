#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Image files of every supported format, written by the tests through the formats' own
// writers (CFITSIO, Qt's image IO).

struct FitsFile {
    int bitpix = 16;
    double bzero = 0;
    double bscale = 1;
    std::vector<long> axes;   // NAXIS1 (columns), NAXIS2 (rows), planes...
    bool inExtension = false; // an empty primary, the image in the first extension
    std::vector<std::pair<std::string, std::string>> textKeys;
    std::vector<std::pair<std::string, double>> numberKeys;
};

// Writes `values` (physical values, row after row, plane after plane) as a FITS file.
void writeFits(const std::string& path, const FitsFile& layout, const std::vector<double>& values);

// A 16-bit grey picture (`format` "PNG" or "TIFF") of `width` × `height` samples, row after row.
void writeGrey16(const std::string& path, const char* format, int width, int height,
                 const std::vector<std::uint16_t>& samples);

// Samples with a different value in every pixel, 0..65535 all used: a known answer for sums.
std::vector<std::uint16_t> rampSamples(int width, int height);
