/*
 * Turns a column picked in a pair of limb spectra into a speed. Each profile is fitted separately,
 * each fitted centre goes through its own spectrum's scale, and from there on the two limbs are
 * compared in wavelength, since equal columns need not mean equal wavelengths. A failed fit
 * travels back as a Failure marked with its limb, and combineLimbs runs only once both fits have
 * succeeded.
 */
#include "MeasuredLine.h"

#include "SolarConstants.h"

#include <cmath>
#include <cstdio>

namespace measure {

namespace {

Outcome<LineFit> tagged(Outcome<LineFit> fit, Limb limb) {
    if (fit.ok()) {
        return fit;
    }
    Failure failure = fit.failure();
    failure.limb = limb;
    return failure;
}

Outcome<LineFit> fitIn(std::span<const std::int32_t> profile, double column, Limb limb) {
    return tagged(fitLineNear(profile, column), limb);
}

Outcome<LineFit> fitIn(std::span<const std::int32_t> profile, double column, double reach,
                       Limb limb) {
    return tagged(fitLineWithin(profile, column, reach), limb);
}

// The scale's own O2 lines give a shift of 0 by construction, whatever the Sun does.
Outcome<MeasuredLine> combinedUnlessCalibrationLine(const LineFit& east, const LineFit& west,
                                                    const LimbSpectra& spectra, double column) {
    if (spectra.eastScale.isFixedOn(east) || spectra.westScale.isFixedOn(west)) {
        return Failure{FailureReason::CalibrationLine, static_cast<int>(std::lround(column)),
                       Limb::None};
    }
    return combineLimbs(east, west, spectra.eastScale, spectra.westScale);
}

} // namespace

MeasuredLine combineLimbs(const LineFit& east, const LineFit& west, const SpectrumScale& eastScale,
                          const SpectrumScale& westScale) {
    MeasuredLine line;
    line.east = east;
    line.west = west;
    line.eastWavelengthNm = eastScale.wavelengthNm(east.centreColumn);
    line.eastSigmaNm = eastScale.sigmaWavelengthNm(east.centreColumn, east.sigmaColumns);
    line.westWavelengthNm = westScale.wavelengthNm(west.centreColumn);
    line.westSigmaNm = westScale.sigmaWavelengthNm(west.centreColumn, west.sigmaColumns);
    line.deltaNm = line.westWavelengthNm - line.eastWavelengthNm;
    // The two errors are taken as independent and add in quadrature: 0.0003 and 0.0004 nm give
    // 0.0005 nm.
    line.deltaSigmaNm = std::hypot(line.eastSigmaNm, line.westSigmaNm);

    const double meanNm = 0.5 * (line.eastWavelengthNm + line.westWavelengthNm);
    line.restWavelengthNm = meanNm;
    for (const SolarLine& known : kIronLines) {
        // Until a line has matched, restWavelengthNm still holds the mean, at distance 0, so the
        // knownLine test must come first or no line could ever be closer.
        if (std::abs(meanNm - known.restWavelengthNm) <= kKnownLineToleranceNm &&
            (!line.knownLine || std::abs(meanNm - known.restWavelengthNm) <
                                    std::abs(meanNm - line.restWavelengthNm))) {
            line.knownLine = true;
            line.restWavelengthNm = known.restWavelengthNm;
            line.name = known.name;
        }
    }
    if (!line.knownLine) {
        char name[32];
        std::snprintf(name, sizeof name, "Linie %.4f", meanNm);
        line.name = name;
    }
    // The limbs shift in opposite directions, hence the 2. At 630.15 nm this is about 238 km/s per
    // nm, so 0.0084 nm gives 2.0 km/s.
    const double perNm = kSpeedOfLightKmPerS / (2.0 * line.restWavelengthNm);
    line.speedKmPerS = perNm * line.deltaNm;
    line.speedSigmaKmPerS = perNm * line.deltaSigmaNm;
    return line;
}

Outcome<MeasuredLine> measureLine(const LimbSpectra& spectra, double column) {
    Outcome<LineFit> east = fitIn(spectra.eastProfile, column, Limb::East);
    Outcome<LineFit> west = fitIn(spectra.westProfile, column, Limb::West);
    // Reads the fit when called, so it may only be called while that fit is ok.
    const auto eastNm = [&] { return spectra.eastScale.wavelengthNm(east->centreColumn); };
    const auto westNm = [&] { return spectra.westScale.wavelengthNm(west->centreColumn); };
    const auto reachNm = [](double wavelengthNm) {
        return 2.0 * kLargestLimbSpeedKmPerS * wavelengthNm / kSpeedOfLightKmPerS;
    };
    if (east.ok() && west.ok() && std::abs(westNm() - eastNm()) <= reachNm(eastNm())) {
        return combinedUnlessCalibrationLine(east.value(), west.value(), spectra, column);
    }
    // The line found nearer the pointer says where to look in the other spectrum.
    const bool eastLeads = east.ok() && (!west.ok() || std::abs(east->centreColumn - column) <=
                                                           std::abs(west->centreColumn - column));
    // On a tie the east fit leads.
    if (eastLeads) {
        const double expected = spectra.westScale.columnAt(eastNm());
        // The reach is a length in columns, so the sign a mirrored spectrum gives nmPerColumn has
        // to go.
        const double reach = reachNm(eastNm()) / std::abs(spectra.westScale.nmPerColumn());
        west = fitIn(spectra.westProfile, expected, reach, Limb::West);
    } else if (west.ok()) {
        const double expected = spectra.eastScale.columnAt(westNm());
        const double reach = reachNm(westNm()) / std::abs(spectra.eastScale.nmPerColumn());
        east = fitIn(spectra.eastProfile, expected, reach, Limb::East);
    } else {
        return east.failure();
    }
    // The leading fit is still ok here; only the repeated one can have failed.
    if (!east.ok()) {
        return east.failure();
    }
    if (!west.ok()) {
        return west.failure();
    }
    return combinedUnlessCalibrationLine(east.value(), west.value(), spectra, column);
}

} // namespace measure
