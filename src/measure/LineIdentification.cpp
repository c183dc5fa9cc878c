#include "LineIdentification.h"

#include "ProfileNoise.h"
#include "SolarConstants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace measure {

namespace {

constexpr std::array<double, 2> kIronNm = {kIronLines[0].restWavelengthNm,
                                           kIronLines[1].restWavelengthNm};

// A dispersion this much outside the stated range still counts, for O2 minima found a column
// off.
constexpr double kDispersionMargin = 0.05;
constexpr std::ptrdiff_t kEdgeColumns = 2;
// Only the deepest minima are tried; weaker lines beyond these never take part.
constexpr std::size_t kMostCandidates = 12;
// A minimum counts when it is this many times the smoothed profile's noise deep (as deep as the
// line fit asks; at six times, chance dips in a dark exposure formed the pattern), and at least
// this share of the continuum.
constexpr double kNoiseMultiple = 10.0;
constexpr double kSmallestRelativeDepth = 0.01;
// Both Fe lines show the same limb speed; their minima may disagree on the shift by this much
// plus two columns.
constexpr double kIronShiftToleranceNm = 0.0015;
constexpr double kIronShiftToleranceColumns = 2.0;
// A second match that reaches this share of the best one's depth, both in its weakest line and
// in the sum of all four, makes the match doubtful.
constexpr double kAmbiguousDepthShare = 0.85;
// A minimum left out of the match that is this many times as deep as the match's weakest line
// means the four were matched on other lines: the four lines are the strongest of the range,
// and with one of them cut off by the image's edge, weaker lines can form the pattern. A blend
// this close to one of the four (in nm) is the line's neighbour and does not count.
constexpr double kUnexplainedDepthFactor = 2.0;
constexpr double kBlendDistanceNm = 0.008;

struct Minimum {
    double column = 0.0;
    double prominence = 0.0; // depth below the lower of the two shoulders, in counts
    double relativeDepth = 0.0;
};

struct Match {
    std::array<std::size_t, 4> minima = {}; // O2 1, O2 2, Fe 1, Fe 2
    double nmPerColumn = 0.0;
    double weakest = 0.0; // the smallest relative depth of the four
    double depth = 0.0;   // sum of the four relative depths

    // A match is as sure as its weakest line: a weaker line standing in for one of the four
    // lowers it, however deep the others are.
    bool deeperThan(const Match& other) const {
        return weakest != other.weakest ? weakest > other.weakest : depth > other.depth;
    }
    bool nearlyAsDeepAs(const Match& other) const {
        return weakest >= kAmbiguousDepthShare * other.weakest &&
               depth >= kAmbiguousDepthShare * other.depth;
    }
};

// Binomial weights 1 4 6 4 1: keeps the narrowest lines (5 columns wide at the largest
// dispersion) and takes the noise down by half.
std::vector<double> smoothed(std::span<const std::int32_t> profile) {
    constexpr std::array<double, 5> kWeights = {1.0 / 16, 4.0 / 16, 6.0 / 16, 4.0 / 16, 1.0 / 16};
    const auto last = static_cast<std::ptrdiff_t>(profile.size()) - 1;
    std::vector<double> result(profile.size());
    for (std::ptrdiff_t column = 0; column <= last; ++column) {
        double sum = 0.0;
        for (std::ptrdiff_t offset = -2; offset <= 2; ++offset) {
            const std::ptrdiff_t source = std::clamp(column + offset, std::ptrdiff_t{0}, last);
            sum += kWeights[static_cast<std::size_t>(offset + 2)] *
                   profile[static_cast<std::size_t>(source)];
        }
        result[static_cast<std::size_t>(column)] = sum;
    }
    return result;
}

// The noise of one column after smoothing: the smoothing's weights take it down by
// sqrt(1 + 16 + 36 + 16 + 1) / 16 = sqrt(70) / 16.
double smoothedNoise(std::span<const std::int32_t> profile) {
    constexpr double kSmoothingGain = 0.523;
    return columnNoiseCounts(profile) * kSmoothingGain;
}

double continuumLevel(const std::vector<double>& profile) {
    std::vector<double> sorted = profile;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() * 9 / 10];
}

bool isLocalMinimum(const std::vector<double>& profile, std::ptrdiff_t column) {
    const auto at = [&profile](std::ptrdiff_t c) { return profile[static_cast<std::size_t>(c)]; };
    if (!(at(column) < at(column - 1) && at(column) <= at(column + 1))) {
        return false;
    }
    return at(column) <= at(column - 2) && at(column) <= at(column + 2);
}

// How far the profile rises on one side before it falls below the minimum again (or ends).
double shoulder(const std::vector<double>& profile, std::ptrdiff_t column, std::ptrdiff_t step) {
    const double bottom = profile[static_cast<std::size_t>(column)];
    double highest = bottom;
    for (std::ptrdiff_t c = column + step; c >= 0 && c < std::ssize(profile); c += step) {
        const double value = profile[static_cast<std::size_t>(c)];
        if (value < bottom) {
            break;
        }
        highest = std::max(highest, value);
    }
    return highest;
}

double refinedColumn(const std::vector<double>& profile, std::ptrdiff_t column) {
    const double left = profile[static_cast<std::size_t>(column - 1)];
    const double centre = profile[static_cast<std::size_t>(column)];
    const double right = profile[static_cast<std::size_t>(column + 1)];
    const double curvature = left - 2.0 * centre + right;
    return curvature > 0.0 ? static_cast<double>(column) + 0.5 * (left - right) / curvature
                           : static_cast<double>(column);
}

// The deepest minima that stand out of the noise, deepest first.
std::vector<Minimum> clearMinima(std::span<const std::int32_t> profile) {
    const std::vector<double> smooth = smoothed(profile);
    const double level = continuumLevel(smooth);
    const double threshold =
        std::max(kNoiseMultiple * smoothedNoise(profile), kSmallestRelativeDepth * level);
    std::vector<Minimum> minima;
    for (std::ptrdiff_t column = kEdgeColumns; column < std::ssize(smooth) - kEdgeColumns;
         ++column) {
        if (!isLocalMinimum(smooth, column)) {
            continue;
        }
        const double prominence =
            std::min(shoulder(smooth, column, -1), shoulder(smooth, column, 1)) -
            smooth[static_cast<std::size_t>(column)];
        if (prominence >= threshold) {
            minima.push_back({refinedColumn(smooth, column), prominence, prominence / level});
        }
    }
    std::sort(minima.begin(), minima.end(),
              [](const Minimum& a, const Minimum& b) { return a.prominence > b.prominence; });
    if (minima.size() > kMostCandidates) {
        minima.resize(kMostCandidates);
    }
    return minima;
}

bool dispersionInRange(double nmPerColumn) {
    const double magnitude = std::abs(nmPerColumn);
    return magnitude >= kSmallestNmPerColumn * (1.0 - kDispersionMargin) &&
           magnitude <= kLargestNmPerColumn * (1.0 + kDispersionMargin);
}

// Every minimum within the Doppler reach of where the Fe line `iron` lies at rest.
std::vector<std::size_t> ironCandidates(const std::vector<Minimum>& minima, double restColumn,
                                        double nmPerColumn, std::size_t iron) {
    const double reachColumns =
        kIronNm[iron] * kLargestLimbSpeedKmPerS / kSpeedOfLightKmPerS / std::abs(nmPerColumn) + 1.0;
    std::vector<std::size_t> found;
    for (std::size_t index = 0; index < minima.size(); ++index) {
        if (std::abs(minima[index].column - restColumn) <= reachColumns) {
            found.push_back(index);
        }
    }
    return found;
}

// All matches whose O2 pair is (oxygen1, oxygen2).
void addMatches(const std::vector<Minimum>& minima, std::size_t oxygen1, std::size_t oxygen2,
                std::vector<Match>& matches) {
    const double spanColumns = minima[oxygen2].column - minima[oxygen1].column;
    if (spanColumns == 0.0) {
        return;
    }
    const double nmPerColumn = (kOxygenLine2Nm - kOxygenLine1Nm) / spanColumns;
    if (!dispersionInRange(nmPerColumn)) {
        return;
    }
    std::array<double, 2> restColumns{};
    std::array<std::vector<std::size_t>, 2> candidates;
    for (std::size_t iron = 0; iron < 2; ++iron) {
        restColumns[iron] = minima[oxygen1].column + (kIronNm[iron] - kOxygenLine1Nm) / nmPerColumn;
        candidates[iron] = ironCandidates(minima, restColumns[iron], nmPerColumn, iron);
    }
    const double toleranceNm =
        kIronShiftToleranceNm + kIronShiftToleranceColumns * std::abs(nmPerColumn);
    for (const std::size_t iron1 : candidates[0]) {
        for (const std::size_t iron2 : candidates[1]) {
            const std::array<std::size_t, 4> four = {oxygen1, oxygen2, iron1, iron2};
            if (iron1 == iron2 || iron1 == oxygen1 || iron1 == oxygen2 || iron2 == oxygen1 ||
                iron2 == oxygen2) {
                continue;
            }
            // The same speed shifts both lines by the same share of their wavelength.
            const double shift1Nm = (minima[iron1].column - restColumns[0]) * nmPerColumn;
            const double shift2Nm = (minima[iron2].column - restColumns[1]) * nmPerColumn;
            if (std::abs(shift1Nm - shift2Nm * kIronNm[0] / kIronNm[1]) > toleranceNm) {
                continue;
            }
            Match match{four, nmPerColumn, minima[oxygen1].relativeDepth, 0.0};
            for (const std::size_t index : four) {
                match.weakest = std::min(match.weakest, minima[index].relativeDepth);
                match.depth += minima[index].relativeDepth;
            }
            matches.push_back(match);
        }
    }
}

LineIdentification failed(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

} // namespace

LineIdentification identifyLines(std::span<const std::int32_t> profile) {
    if (std::ssize(profile) < 2 * kEdgeColumns + 3) {
        return failed("das Profil hat nur " + std::to_string(profile.size()) + " Spalten.");
    }
    const std::vector<Minimum> minima = clearMinima(profile);
    if (minima.size() < 4) {
        const std::string found = minima.empty()       ? "kein deutliches Minimum hebt"
                                  : minima.size() == 1 ? "nur ein deutliches Minimum hebt"
                                                       : "nur " + std::to_string(minima.size()) +
                                                             " deutliche Minima heben";
        return failed(found + " sich vom Rauschen ab, gebraucht werden vier.");
    }
    std::vector<Match> matches;
    for (std::size_t oxygen1 = 0; oxygen1 < minima.size(); ++oxygen1) {
        for (std::size_t oxygen2 = 0; oxygen2 < minima.size(); ++oxygen2) {
            if (oxygen1 != oxygen2) {
                addMatches(minima, oxygen1, oxygen2, matches);
            }
        }
    }
    if (matches.empty()) {
        return failed("keine vier Minima haben die Abst\u00E4nde der Linien O2 630.2005 und "
                      "630.2764 nm und Fe I 630.1501 und 630.2494 nm bei 0.0003 bis 0.0010 nm "
                      "je Spalte.");
    }
    std::sort(matches.begin(), matches.end(),
              [](const Match& a, const Match& b) { return a.deeperThan(b); });
    if (matches.size() > 1 && matches[1].nearlyAsDeepAs(matches[0])) {
        return failed("zwei verschiedene Zuordnungen passen fast gleich gut.");
    }
    const Match& best = matches.front();
    const double blendColumns = kBlendDistanceNm / std::abs(best.nmPerColumn);
    for (std::size_t index = 0; index < minima.size(); ++index) {
        const bool nearMatched =
            std::any_of(best.minima.begin(), best.minima.end(), [&](std::size_t matched) {
                return std::abs(minima[matched].column - minima[index].column) <= blendColumns;
            });
        if (!nearMatched && minima[index].relativeDepth > kUnexplainedDepthFactor * best.weakest) {
            return failed("das Minimum bei Spalte " +
                          std::to_string(std::lround(minima[index].column)) +
                          " ist tiefer als die Linien, die das Muster bilden, geh\u00F6rt aber "
                          "zu keiner von ihnen.");
        }
    }
    IdentifiedLines lines;
    lines.oxygen1Column = minima[best.minima[0]].column;
    lines.oxygen2Column = minima[best.minima[1]].column;
    lines.ironColumns = {minima[best.minima[2]].column, minima[best.minima[3]].column};
    lines.nmPerColumn = best.nmPerColumn;
    return {lines, {}};
}

std::string identificationMessage(const std::string& spectrumName, const std::string& reason) {
    return "Im Spektrum \u201E" + spectrumName +
           "\u201C lassen sich die vier Linien nicht sicher zuordnen: " + reason;
}

} // namespace measure
