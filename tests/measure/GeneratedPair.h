#pragma once

#include "SampleData.h"

#include <cstdint>
#include <vector>

// A pair of limb spectra written by the sample-data generator and read back through the
// program's own reader, as the window would see them.
struct GeneratedPair {
    std::vector<std::int32_t> east; // randlin1.pic
    std::vector<std::int32_t> west; // randlin2.pic
    std::vector<sample::StatedLine> stated;

    // The generated column of line `index` of sample::kLines in the east (0) or west (1) image.
    double statedColumn(int image, int index) const;
};

GeneratedPair generatePair(const sample::PairSettings& settings);
