/*
 * Condenses the measured lines into one weighted mean speed, then turns that mean into sidereal
 * speed, period and deviations. The two steps run in this order and share no state; a caller must
 * check that there is a mean before asking for the figures.
 */
#include "RotationResult.h"

#include "SolarConstants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace measure {

namespace {

// A row from noiseless data may report no uncertainty at all; it then weighs as if it had this.
constexpr double kSmallestSigmaKmPerS = 1e-9;

// The floor keeps the weight 1/σ² finite: it can reach 1e18, but a zero never becomes a divisor.
double sigmaOf(const MeasuredLine& row) {
    return std::max(row.speedSigmaKmPerS, kSmallestSigmaKmPerS);
}

} // namespace

std::optional<MeanSpeed> weightedMeanSpeed(std::span<const MeasuredLine> rows) {
    if (rows.empty()) {
        return std::nullopt;
    }
    double weightSum = 0.0;
    double weightedSum = 0.0;
    for (const MeasuredLine& row : rows) {
        const double weight = 1.0 / (sigmaOf(row) * sigmaOf(row));
        weightSum += weight;
        weightedSum += weight * row.speedKmPerS;
    }
    MeanSpeed mean;
    mean.rows = static_cast<int>(rows.size());
    // Speeds of 1.8 ± 0.1 and 2.0 ± 0.2 weigh 100 and 25, which gives 1.84 ± 0.089; their pulls of
    // -0.4 and 0.8 make χ² 0.8.
    mean.speedKmPerS = weightedSum / weightSum;
    mean.sigmaKmPerS = std::sqrt(1.0 / weightSum);
    if (rows.size() > 1) {
        double chiSquared = 0.0;
        for (const MeasuredLine& row : rows) {
            const double pull = (row.speedKmPerS - mean.speedKmPerS) / sigmaOf(row);
            chiSquared += pull * pull;
        }
        mean.chiSquaredPerDegree = chiSquared / static_cast<double>(rows.size() - 1);
    }
    return mean;
}

RotationFigures rotationFigures(const MeanSpeed& mean) {
    RotationFigures figures;
    figures.synodicSpeedKmPerS = mean.speedKmPerS;
    figures.siderealSpeedKmPerS = mean.speedKmPerS + kEarthOrbitLimbSpeedKmPerS;
    figures.siderealSigmaKmPerS = mean.sigmaKmPerS;
    if (figures.siderealSpeedKmPerS > 0.0) {
        const double circumferenceKm = 2.0 * std::numbers::pi * kSolarRadiusKm;
        // A sidereal speed of 2 km/s gives about 25.3 days. The period goes as 1/v, so its
        // relative uncertainty equals that of the speed.
        figures.siderealPeriodDays = circumferenceKm / figures.siderealSpeedKmPerS / kSecondsPerDay;
        figures.periodSigmaDays =
            figures.siderealPeriodDays * figures.siderealSigmaKmPerS / figures.siderealSpeedKmPerS;
    }
    const auto deviation = [&](double reference) {
        return 100.0 * (figures.siderealSpeedKmPerS - reference) / reference;
    };
    figures.deviationFromReferencePercent = deviation(kReferenceEquatorSpeedKmPerS);
    figures.deviationFromHowardHarveyPercent = deviation(kHowardHarveySpeedKmPerS);
    return figures;
}

} // namespace measure
