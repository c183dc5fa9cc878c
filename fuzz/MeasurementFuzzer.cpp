// Feeds arbitrary profiles and columns to the measurement and checks what it promises: every
// call returns a result or a failure with a German message, never a crash, and a result has a
// finite centre inside the profile and a finite, non-negative uncertainty.
//
// Input: column, first click and second click as little-endian 16-bit words, one byte that
// shifts the west profile against the east one, then the east profile's values as 16-bit words.

#include "measure/LineFit.h"
#include "measure/MeasuredLine.h"
#include "measure/SpectrumScale.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int wordAt(const std::uint8_t* data, std::size_t offset) {
    return data[offset] | data[offset + 1] << 8;
}

void checkFit(const measure::Outcome<measure::LineFit>& fit, std::size_t columns) {
    if (!fit.ok()) {
        require(!measure::germanMessage(fit.failure()).empty());
        return;
    }
    require(std::isfinite(fit->centreColumn) && fit->centreColumn >= 0.0 &&
            fit->centreColumn <= static_cast<double>(columns - 1));
    require(std::isfinite(fit->sigmaColumns) && fit->sigmaColumns >= 0.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 7;
    if (size < kHeader) {
        return 0;
    }
    const int column = wordAt(data, 0);
    const int click1 = wordAt(data, 2);
    const int click2 = wordAt(data, 4);
    const std::size_t shift = data[6];
    std::vector<std::int32_t> east;
    for (std::size_t offset = kHeader; offset + 1 < size; offset += 2) {
        east.push_back(wordAt(data, offset));
    }
    std::vector<std::int32_t> west(east.size());
    for (std::size_t i = 0; i < east.size(); ++i) {
        west[(i + shift) % west.size()] = east[i];
    }

    checkFit(measure::fitLineNear(east, column), east.size());
    checkFit(measure::fitLineWithin(east, column, shift), east.size());
    const auto eastScale = measure::calibrateOnOxygenLines(east, click1, click2);
    const auto westScale = measure::calibrateOnOxygenLines(west, click1, click2);
    if (eastScale.ok() && westScale.ok()) {
        const auto line =
            measure::measureLine({east, west, eastScale.value(), westScale.value()}, column);
        if (!line.ok()) {
            require(!measure::germanMessage(line.failure()).empty());
        }
    }
    return 0;
}
