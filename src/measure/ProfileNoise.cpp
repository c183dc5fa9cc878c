/*
 * Estimates a profile's noise from the median size of its curvature, so that a few sharp columns
 * barely count.
 */
#include "ProfileNoise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace measure {

double columnNoiseCounts(std::span<const std::int32_t> profile) {
    std::vector<double> curvature;
    curvature.reserve(profile.size());
    for (std::size_t i = 1; i + 1 < profile.size(); ++i) {
        curvature.push_back(std::abs(static_cast<double>(profile[i - 1]) - 2.0 * profile[i] +
                                     static_cast<double>(profile[i + 1])));
    }
    auto middle = curvature.begin() + static_cast<std::ptrdiff_t>(curvature.size() / 2);
    // Orders only as far as the median needs; an even count gives the upper of the two middle
    // values.
    std::nth_element(curvature.begin(), middle, curvature.end());
    constexpr double kMadToSigma = 1.4826;
    return *middle * kMadToSigma / std::sqrt(6.0);
}

} // namespace measure
