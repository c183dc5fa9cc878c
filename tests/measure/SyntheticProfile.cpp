/*
 * Generates a detector profile as a sloped continuum with absorption lines multiplied into it,
 * plus optional seeded noise.
 */
#include "SyntheticProfile.h"

#include <cmath>
#include <numbers>

std::vector<std::int32_t> syntheticProfile(int columns, const std::vector<SyntheticLine>& lines,
                                           double noiseCounts, unsigned seed,
                                           double continuumCounts, double slopeCountsPerColumn) {
    std::mt19937 random(seed);
    // The distribution needs a positive width even when no noise is wanted; the 1.0 is then never
    // drawn from.
    std::normal_distribution<double> noise(0.0, noiseCounts > 0.0 ? noiseCounts : 1.0);
    std::vector<std::int32_t> profile;
    for (int column = 0; column < columns; ++column) {
        double value = continuumCounts + slopeCountsPerColumn * (column - columns / 2.0);
        for (const SyntheticLine& line : lines) {
            const double offset = (column - line.centreColumn) / line.fwhmColumns;
            const double gauss = std::exp(-4.0 * std::numbers::ln2 * offset * offset);
            // Like the Gaussian, this is one half at half the full width, so fwhmColumns holds for
            // any mixture.
            const double lorentz = 1.0 / (1.0 + 4.0 * offset * offset);
            value *= 1.0 - line.depthFraction *
                               ((1.0 - line.lorentzShare) * gauss + line.lorentzShare * lorentz);
        }
        if (noiseCounts > 0.0) {
            value += noise(random);
        }
        profile.push_back(static_cast<std::int32_t>(std::lround(value)));
    }
    return profile;
}
