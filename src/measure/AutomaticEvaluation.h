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
    // One row per Fe line measured in both spectra, in the order of kIronLines; empty on
    // failure.
    std::vector<MeasuredLine> rows;
    // German sentences, one per Fe line that could not be measured, naming the line.
    std::vector<std::string> skippedLines;
    SpectrumScale eastScale;
    SpectrumScale westScale;
    // The spectrum's wavelength falls to the right.
    bool eastMirrored = false;
    bool westMirrored = false;
    // A German sentence on failure, naming the spectrum; empty on success.
    std::string failure;

    bool ok() const { return failure.empty(); }
};

// Fails when the four lines cannot be identified in either profile, when an O2 line cannot be
// fitted, when the two spectra's scales differ by more than 5 % in magnitude (one
// spectrograph takes both limbs; either may be mirrored), or when neither Fe line can be
// fitted in both. `eastName` and `westName` name the
// spectra in the messages.
AutomaticEvaluation evaluateAutomatically(std::span<const std::int32_t> eastProfile,
                                          std::span<const std::int32_t> westProfile,
                                          const std::string& eastName, const std::string& westName);

// "Im Spektrum „randlin2.pic“ ist die Wellenlängenachse gespiegelt: ..."
std::string mirroredMessage(const std::string& spectrumName);

} // namespace measure
