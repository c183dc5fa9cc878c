#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// Least-squares fit of an absorption line on a linear continuum:
//   f(x) = continuum + slope * (x - anchor) - depth * exp(-(x - centre)^2 / (2 width^2)).
namespace measure {

struct GaussianLine {
    double continuum = 0.0; // counts at the anchor column
    double slope = 0.0;     // counts per column
    double depth = 0.0;     // counts
    double centre = 0.0;    // column
    double width = 0.0;     // Gaussian sigma, columns
};

struct GaussianFitResult {
    GaussianLine line;
    // Standard deviation of `centre`: the covariance of the fit scaled by the residual variance.
    double centreSigma = 0.0;
};

// Fits the columns firstColumn..lastColumn (both included, at least 8) of `profile`, starting
// from `start`, by Levenberg-Marquardt. Absent when the fit does not converge or the normal
// equations are singular.
std::optional<GaussianFitResult> fitGaussianLine(std::span<const std::int32_t> profile,
                                                 int firstColumn, int lastColumn,
                                                 const GaussianLine& start);

} // namespace measure
