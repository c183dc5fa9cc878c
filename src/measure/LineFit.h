#pragma once

#include "Failure.h"

#include <cstdint>
#include <span>

// The centre of an absorption line in a column-mean profile, to a fraction of a column.
namespace measure {

struct LineFit {
    // Fitted line centre, in columns (column c covers c - 0.5 .. c + 0.5).
    double centreColumn = 0.0;
    // One standard deviation of centreColumn, from the fit's residuals.
    double sigmaColumns = 0.0;
    // Full width at half depth of the fitted Gaussian, in columns.
    double fwhmColumns = 0.0;
    // Depth below the fitted continuum at the centre, in profile counts.
    double depthCounts = 0.0;
    // The columns the fit used, both ends included.
    int firstColumn = 0;
    int lastColumn = 0;
};

// Finds the absorption line nearest `column` in `profile` and fits its core.
//
// The minimum is found by walking downhill from `column` on a lightly smoothed profile; the
// line's width at half depth, measured there, sets both how far the minimum may lie from
// `column` (one width) and the fit window (about 1.2 widths either side of the centre), so
// the search follows the line at any dispersion. The fit is a Gaussian on a linear continuum
// by Levenberg-Marquardt least squares, refitted once on a window centred on the first
// result; the uncertainty comes from the covariance scaled by the residuals.
//
// Fails (never raises) with FlatProfile, NoLineNearColumn (depth under ten times the noise, the
// minimum more than one line width from `column`, or a dip narrower than two columns, which is
// a dead detector column and no line), MinimumAtEdge, FitFailed,
// ColumnOutside or ProfileTooShort; the failure carries `column`.
Outcome<LineFit> fitLineNear(std::span<const std::int32_t> profile, double column);

// The same for the deepest line whose minimum lies within `reachColumns` of `column` (plus one
// line width): for finding a line in a second spectrum where the first spectrum's line says it
// should be, a Doppler shift away.
Outcome<LineFit> fitLineWithin(std::span<const std::int32_t> profile, double column,
                               double reachColumns);

} // namespace measure
