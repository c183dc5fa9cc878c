#pragma once

#include "SolarSpectrum.h"

#include <filesystem>
#include <string>
#include <vector>

// The sample data the program evaluates: the two limb spectra "randlin1.pic" and
// "randlin2.pic" and the background picture "randlin.bmp", always the same bytes.
namespace sample {

// Rows of the background picture that the evaluation run's two bands cover when the drawing
// area is taller than the second image: the first spectrum is shown in the rows
// [kUpperBandTop, middle row), the second in [middle row, lower band bottom].
constexpr int kUpperBandTop = 30;
constexpr int kBottomMargin = 10;
int middleRow();
int lowerBandBottom();

// Grey level of a pixel value in the background picture.
int greyLevel(double counts);

// A pair of limb spectra as a test or a lesson wants it. The defaults give the sample data.
struct PairSettings {
    // The limb speed: the east spectrum is taken at -limbSpeed, the west one at +limbSpeed.
    double limbSpeedKmPerS = 2.0;
    // The whole west image shifted against the east one (instrument drift), in columns.
    double driftColumns = 0.0;
    // Photon and read noise times this.
    double noiseFactor = 1.0;
    double nmPerColumn = kDispersion;
    int columns = kColumns;
};

struct StatedLine {
    std::string fileName;
    std::string line;
    double column;
};
// Where each line lies in each spectrum, in columns.
std::vector<StatedLine> statedLineColumns();
std::vector<StatedLine> statedLineColumns(const PairSettings& settings);

// Writes the three files into `folder`, which must exist. Raises std::runtime_error.
void writeSampleData(const std::filesystem::path& folder);
// The same for another pair; with default settings the very bytes of writeSampleData.
void writeSamplePair(const std::filesystem::path& folder, const PairSettings& settings);

} // namespace sample
