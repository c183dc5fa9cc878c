#pragma once

#include "Failure.h"
#include "LineFit.h"
#include "MeasuredLine.h"
#include "SpectrumScale.h"

#include <array>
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

// One limb's lines identified and fitted, on its own: what the evaluation needs of one profile
// before it meets the other, so that a caller may take it while it still reads the other.
struct LimbFits {
    SpectrumScale scale;
    std::array<Outcome<LineFit>, 2> iron = {Failure{}, Failure{}};
    bool mirrored = false;
    // A German sentence naming the spectrum when it cannot be evaluated; empty otherwise.
    std::string failure;
};

LimbFits fitLimb(std::span<const std::int32_t> profile, const std::string& spectrumName);

// Fails when the four lines cannot be identified in either profile, when an O2 line cannot be
// fitted, when the two spectra's scales differ by more than 5 % in magnitude (one
// spectrograph takes both limbs; either may be mirrored), or when neither Fe line can be
// fitted in both. `eastName` and `westName` name the
// spectra in the messages.
AutomaticEvaluation evaluateAutomatically(std::span<const std::int32_t> eastProfile,
                                          std::span<const std::int32_t> westProfile,
                                          const std::string& eastName, const std::string& westName);

// The same from the limbs fitted by fitLimb; the east limb's failure comes first.
AutomaticEvaluation evaluateAutomatically(const LimbFits& east, const LimbFits& west,
                                          const std::string& eastName, const std::string& westName);

// "Im Spektrum „randlin2.pic“ ist die Wellenlängenachse gespiegelt: ..."
std::string mirroredMessage(const std::string& spectrumName);

} // namespace measure
