#pragma once

#include "Failure.h"
#include "LineFit.h"
#include "SpectrumScale.h"

#include <cstdint>
#include <span>
#include <string>

// One line measured in both limb spectra, and the limb speed it gives.
namespace measure {

struct MeasuredLine {
    // "Fe I 630.1501" or "Fe I 630.2494" for a known line, otherwise "Linie 630.2345" (its
    // mean wavelength to four decimals).
    std::string name;
    bool knownLine = false;
    double restWavelengthNm = 0.0;
    LineFit east;
    LineFit west;
    double eastWavelengthNm = 0.0;
    double eastSigmaNm = 0.0;
    double westWavelengthNm = 0.0;
    double westSigmaNm = 0.0;
    // westWavelengthNm - eastWavelengthNm, and its standard deviation.
    double deltaNm = 0.0;
    double deltaSigmaNm = 0.0;
    // Line-of-sight speed of the limb, c * deltaNm / (2 * restWavelengthNm); positive when the
    // west limb recedes, as the Sun's rotation makes it.
    double speedKmPerS = 0.0;
    double speedSigmaKmPerS = 0.0;
};

// The profiles and their scales that a measurement reads; east is randlin1.pic.
struct LimbSpectra {
    std::span<const std::int32_t> eastProfile;
    std::span<const std::int32_t> westProfile;
    SpectrumScale eastScale;
    SpectrumScale westScale;
};

// Fits the line nearest `column` in both profiles and works out the speed. Where the line lies
// too far from `column` in one spectrum (the limbs' lines stand up to about 25 columns apart),
// or the two fits found lines further apart than kLargestLimbSpeedKmPerS allows, the fit
// nearer `column` leads: the other spectrum's line is the deepest within that Doppler reach of
// the same wavelength on its own scale. λ_rest is that of the known Fe I line within
// kKnownLineToleranceNm of the mean wavelength, else the mean. Fails with a failing fit's
// failure, tagged with its limb (east's when neither spectrum has a line near `column`), or
// with CalibrationLine when the line found is one of a spectrum's own two O2 lines.
Outcome<MeasuredLine> measureLine(const LimbSpectra& spectra, double column);

// Builds the record from two fits already made (what measureLine does after fitting).
MeasuredLine combineLimbs(const LineFit& east, const LineFit& west, const SpectrumScale& eastScale,
                          const SpectrumScale& westScale);

} // namespace measure
