#pragma once

#include "MeasuredLine.h"

#include <optional>
#include <span>

// What all measured lines together say about the Sun's rotation.
namespace measure {

struct MeanSpeed {
    // Mean of the rows' speeds weighted by 1/σ², and its standard deviation sqrt(1/Σ(1/σ²)).
    double speedKmPerS = 0.0;
    double sigmaKmPerS = 0.0;
    int rows = 0;
    // How well the rows agree: χ²/(rows-1) of the rows about the mean; about 1 when they differ
    // only as their uncertainties allow. Absent for a single row.
    std::optional<double> chiSquaredPerDegree;
};

// Absent for no rows.
std::optional<MeanSpeed> weightedMeanSpeed(std::span<const MeasuredLine> rows);

struct RotationFigures {
    // The measured (synodic) limb speed and the sidereal equatorial speed
    // v_sid = v + kEarthOrbitLimbSpeedKmPerS, with the same uncertainty.
    double synodicSpeedKmPerS = 0.0;
    double siderealSpeedKmPerS = 0.0;
    double siderealSigmaKmPerS = 0.0;
    // P = 2π R_☉ / v_sid, in days, and its standard deviation.
    double siderealPeriodDays = 0.0;
    double periodSigmaDays = 0.0;
    // (v_sid - reference) / reference, in per cent, against kReferenceEquatorSpeedKmPerS and
    // against kHowardHarveySpeedKmPerS.
    double deviationFromReferencePercent = 0.0;
    double deviationFromHowardHarveyPercent = 0.0;
};

// Needs a positive sidereal speed for the period; with v_sid <= 0 the period fields are 0.
RotationFigures rotationFigures(const MeanSpeed& mean);

} // namespace measure
