#pragma once

#include "MeasuredLine.h"
#include "SpectrumScale.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Both Fe lines measured in a pair of limb spectra without a click: in each profile the four
// lines are identified by their pattern, all four fitted, the spectrum calibrated on its own two
// O2 lines, and each Fe line combined across the limbs as a measurement at the pointer would.
namespace measure {

struct AutomaticEvaluation {
    // One row per Fe line, in the order of kIronLines; empty on failure.
    std::vector<MeasuredLine> rows;
    SpectrumScale eastScale;
    SpectrumScale westScale;
    // The spectrum's wavelength falls to the right.
    bool eastMirrored = false;
    bool westMirrored = false;
    // A German sentence on failure, naming the spectrum; empty on success.
    std::string failure;

    bool ok() const { return failure.empty(); }
};

// `eastName` and `westName` name the spectra in the failure message.
AutomaticEvaluation evaluateAutomatically(std::span<const std::int32_t> eastProfile,
                                          std::span<const std::int32_t> westProfile,
                                          const std::string& eastName, const std::string& westName);

} // namespace measure
