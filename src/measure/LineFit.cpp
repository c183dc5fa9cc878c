#include "LineFit.h"

#include "GaussianFit.h"
#include "ProfileNoise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <variant>
#include <vector>

namespace measure {

namespace {

constexpr int kMinimumProfileColumns = 12;
constexpr int kSmoothingHalfWidth = 2;
// A line must be this many times deeper than the noise of one column.
constexpr double kDepthInNoise = 10.0;
// The fit covers the core and the flanks down to about 1/20 of the depth, where a Gaussian
// core still describes the line and the neighbours' wings hardly reach.
constexpr double kHalfWindowInFwhm = 1.2;
constexpr int kMinimumHalfWindow = 4;
// The spectrograph spreads every line over several columns; a dip narrower than this is a
// defect of the detector (a dead column), which would enter the log with the smallest error.
constexpr double kNarrowestLineFwhm = 2.0;
const double kFwhmPerSigma = 2.0 * std::sqrt(2.0 * std::numbers::ln2);

std::vector<double> smoothedProfile(std::span<const std::int32_t> profile) {
    const int count = static_cast<int>(profile.size());
    std::vector<double> smoothed(profile.size());
    for (int column = 0; column < count; ++column) {
        const int first = std::max(0, column - kSmoothingHalfWidth);
        const int last = std::min(count - 1, column + kSmoothingHalfWidth);
        double sum = 0.0;
        for (int i = first; i <= last; ++i) {
            sum += profile[static_cast<std::size_t>(i)];
        }
        smoothed[static_cast<std::size_t>(column)] = sum / (last - first + 1);
    }
    return smoothed;
}

class LineSearch {
  public:
    explicit LineSearch(std::span<const std::int32_t> profile)
        : smoothed_(smoothedProfile(profile)), noise_(columnNoiseCounts(profile)),
          count_(static_cast<int>(profile.size())) {}

    double noise() const { return noise_; }
    int count() const { return count_; }
    double at(int column) const { return smoothed_[static_cast<std::size_t>(column)]; }

    int downhillFrom(int column) const {
        for (;;) {
            const double left = column > 0 ? at(column - 1) : at(column);
            const double right = column + 1 < count_ ? at(column + 1) : at(column);
            if (left < at(column) && left <= right) {
                --column;
            } else if (right < at(column)) {
                ++column;
            } else {
                return column;
            }
        }
    }

    // The highest column reached going outwards in `direction` (-1 or +1) before the profile
    // falls clearly below the way's highest point again, or the profile ends.
    int shoulder(int minimum, int direction) const {
        const double tolerance = 3.0 * noise_ / std::sqrt(2.0 * kSmoothingHalfWidth + 1.0) + 0.5;
        int highest = minimum;
        for (int column = minimum + direction; column >= 0 && column < count_;
             column += direction) {
            if (at(column) > at(highest)) {
                highest = column;
            } else if (at(column) < at(highest) - tolerance) {
                break;
            }
        }
        return highest;
    }

    // Where the smoothed profile climbs back to half the depth under the continuum line
    // through the two shoulders; absent when the profile ends first.
    std::optional<double> halfDepthCrossing(int minimum, int direction, int left, int right,
                                            double depth) const {
        const auto continuum = [&](int column) {
            if (right == left) {
                return at(left);
            }
            return at(left) + (at(right) - at(left)) * (column - left) / (right - left);
        };
        const auto below = [&](int column) { return continuum(column) - at(column); };
        for (int column = minimum + direction; column >= 0 && column < count_;
             column += direction) {
            if (below(column) <= depth / 2.0) {
                const int inner = column - direction;
                const double fraction =
                    (below(inner) - depth / 2.0) / (below(inner) - below(column));
                return inner + direction * fraction;
            }
        }
        return std::nullopt;
    }

    // Whether the line at `minimum` runs into the profile's end on the side of `shoulder`:
    // nothing rises there, or the shoulder is the profile's last column and stays well below
    // the other side.
    bool cutByEnd(int minimum, int shoulder, int otherShoulder) const {
        if (shoulder == minimum) {
            return true;
        }
        const bool atEnd = shoulder == 0 || shoulder == count_ - 1;
        const double fullRise = at(otherShoulder) - at(minimum);
        return atEnd && at(shoulder) - at(minimum) < 0.5 * fullRise;
    }

    // The first column from `minimum` towards `shoulder` at which the profile has risen by
    // half of what it rises up to the shoulder.
    int halfRise(int minimum, int shoulder) const {
        const int direction = shoulder > minimum ? 1 : -1;
        const double half = 0.5 * (at(shoulder) + at(minimum));
        int column = minimum;
        while (column != shoulder && at(column) < half) {
            column += direction;
        }
        return column;
    }

  private:
    std::vector<double> smoothed_;
    double noise_;
    int count_;
};

Failure failureAt(FailureReason reason, double column) {
    return Failure{reason, static_cast<int>(std::lround(column)), Limb::None};
}

// A line cut by the profile's end, when the column lies on it; else no line near the column
// (a plain slope down to the end is no line).
Failure cutLineFailure(const LineSearch& search, int minimum, int openShoulder, double column) {
    const double rise = search.at(openShoulder) - search.at(minimum);
    const int halfWidth = std::abs(search.halfRise(minimum, openShoulder) - minimum);
    const bool onTheLine = std::abs(column - minimum) <= std::max(halfWidth, 2);
    if (rise > kDepthInNoise * search.noise() && rise > 0.0 && onTheLine) {
        return failureAt(FailureReason::MinimumAtEdge, column);
    }
    return failureAt(FailureReason::NoLineNearColumn, column);
}

struct Window {
    int first = 0;
    int last = 0;
};

std::optional<Window> windowAround(double centre, double fwhm, int count) {
    const double halfWidth = std::ceil(kHalfWindowInFwhm * fwhm);
    // Checked before anything is turned into an int.
    if (!(centre >= 0.0 && centre <= count - 1.0 && halfWidth < count)) {
        return std::nullopt;
    }
    const int half = std::max(kMinimumHalfWindow, static_cast<int>(halfWidth));
    const int middle = static_cast<int>(std::lround(centre));
    if (middle - half < 0 || middle + half >= count) {
        return std::nullopt;
    }
    return Window{middle - half, middle + half};
}

} // namespace

namespace {

// The line whose smoothed minimum is `minimum`, fitted; `reach` bounds how far that minimum
// may lie from `column` beyond one line width (0 for fitLineNear).
Outcome<LineFit> fitFromMinimum(std::span<const std::int32_t> profile, const LineSearch& search,
                                int minimum, double column, double reach) {
    const int left = search.shoulder(minimum, -1);
    const int right = search.shoulder(minimum, +1);
    const bool cutLeft = search.cutByEnd(minimum, left, right);
    const bool cutRight = search.cutByEnd(minimum, right, left);
    if (cutLeft || cutRight) {
        return cutLineFailure(search, minimum, cutLeft ? right : left, column);
    }
    const double continuum = right == left
                                 ? search.at(left)
                                 : search.at(left) + (search.at(right) - search.at(left)) *
                                                         (minimum - left) / (right - left);
    const double depth = continuum - search.at(minimum);
    if (depth <= kDepthInNoise * search.noise() || depth <= 0.0) {
        return failureAt(FailureReason::NoLineNearColumn, column);
    }
    const auto leftHalf = search.halfDepthCrossing(minimum, -1, left, right, depth);
    const auto rightHalf = search.halfDepthCrossing(minimum, +1, left, right, depth);
    if (!leftHalf || !rightHalf) {
        return failureAt(FailureReason::MinimumAtEdge, column);
    }
    const double fwhm = *rightHalf - *leftHalf;
    const double allowedDistance = reach + std::max(fwhm, 2.0);
    if (std::abs(minimum - column) > allowedDistance) {
        return failureAt(FailureReason::NoLineNearColumn, column);
    }

    GaussianLine guess{continuum, 0.0, depth, 0.5 * (*leftHalf + *rightHalf), fwhm / kFwhmPerSigma};
    std::optional<GaussianFitResult> fit;
    Window window;
    const auto plausible = [&](const GaussianFitResult& result) {
        const GaussianLine& line = result.line;
        return line.depth > 0.0 && line.width > 0.0 && line.centre >= window.first &&
               line.centre <= window.last &&
               std::abs(line.centre - minimum) <= std::max(fwhm, 2.0) &&
               kFwhmPerSigma * line.width < 3.0 * (window.last - window.first) &&
               std::isfinite(result.centreSigma);
    };
    // The second pass centres the window on the first pass's centre.
    for (int pass = 0; pass < 2; ++pass) {
        const auto placed = windowAround(guess.centre, kFwhmPerSigma * guess.width, search.count());
        if (!placed) {
            return failureAt(FailureReason::MinimumAtEdge, column);
        }
        window = *placed;
        fit = fitGaussianLine(profile, window.first, window.last, guess);
        if (!fit || !plausible(*fit)) {
            return failureAt(FailureReason::FitFailed, column);
        }
        guess = fit->line;
    }
    const GaussianLine& line = fit->line;
    if (kFwhmPerSigma * line.width < kNarrowestLineFwhm) {
        return failureAt(FailureReason::NoLineNearColumn, column);
    }
    return LineFit{line.centre, fit->centreSigma, kFwhmPerSigma * line.width,
                   line.depth,  window.first,     window.last};
}

// The checks every search makes first; the LineSearch when they pass.
std::variant<LineSearch, Failure> prepareSearch(std::span<const std::int32_t> profile,
                                                double column) {
    if (profile.size() < static_cast<std::size_t>(kMinimumProfileColumns)) {
        return failureAt(FailureReason::ProfileTooShort, column);
    }
    if (!(column >= 0.0 && column <= static_cast<double>(profile.size() - 1))) {
        return failureAt(FailureReason::ColumnOutside, column);
    }
    LineSearch search(profile);
    const auto [lowest, highest] = std::minmax_element(profile.begin(), profile.end());
    if (*highest - *lowest <= kDepthInNoise * search.noise()) {
        return failureAt(FailureReason::FlatProfile, column);
    }
    return search;
}

} // namespace

Outcome<LineFit> fitLineNear(std::span<const std::int32_t> profile, double column) {
    auto prepared = prepareSearch(profile, column);
    if (const Failure* failure = std::get_if<Failure>(&prepared)) {
        return *failure;
    }
    const LineSearch& search = std::get<LineSearch>(prepared);
    const int minimum = search.downhillFrom(static_cast<int>(std::lround(column)));
    return fitFromMinimum(profile, search, minimum, column, 0.0);
}

Outcome<LineFit> fitLineWithin(std::span<const std::int32_t> profile, double column,
                               double reachColumns) {
    auto prepared = prepareSearch(profile, column);
    if (const Failure* failure = std::get_if<Failure>(&prepared)) {
        return *failure;
    }
    const LineSearch& search = std::get<LineSearch>(prepared);
    const int first = std::max(0, static_cast<int>(std::floor(column - reachColumns)));
    const int last =
        std::min(search.count() - 1, static_cast<int>(std::ceil(column + reachColumns)));
    int lowest = first;
    for (int candidate = first; candidate <= last; ++candidate) {
        if (search.at(candidate) < search.at(lowest)) {
            lowest = candidate;
        }
    }
    return fitFromMinimum(profile, search, search.downhillFrom(lowest), column, reachColumns);
}

} // namespace measure
