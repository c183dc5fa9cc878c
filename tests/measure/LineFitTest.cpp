/*
 * Checks measure::fitLineNear and measure::fitLineWithin against profiles whose line centres are
 * known because syntheticProfile generated them. One table covers widths, phases and shapes that
 * must fit, another the profiles and pointer positions that must fail with a given reason and a
 * German message. Separate tests compare the reported uncertainty with the real scatter over many
 * noise seeds, feed in an erratic profile, and search within a stated reach. Every seed is fixed,
 * so a run repeats exactly.
 */
#include "SyntheticProfile.h"

#include "measure/LineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <ostream>
#include <vector>

namespace {

// All lengths are in columns. The pointer passed to the fit is centre plus pointerOffset, and
// lorentzShare runs from 0 for a pure Gaussian to 1 for a pure Lorentzian.
struct CentreCase {
    double centre;
    double fwhm;
    double lorentzShare;
    int pointerOffset;
};

std::ostream& operator<<(std::ostream& out, const CentreCase& c) {
    return out << "centre " << c.centre << " fwhm " << c.fwhm << " lorentz " << c.lorentzShare
               << " pointer " << c.pointerOffset;
}

class LineCentres : public testing::TestWithParam<CentreCase> {};

TEST_P(LineCentres, LieWithinTwoHundredthsOfAColumnAtAnyWidthAndPhase) {
    const CentreCase& c = GetParam();
    const auto profile = syntheticProfile(400, {{c.centre, c.fwhm, 0.5, c.lorentzShare}});
    const auto fit = measure::fitLineNear(profile, c.centre + c.pointerOffset);
    // The assertion has to end the test here, because the lines below read the fit's values.
    ASSERT_TRUE(fit.ok()) << measure::germanMessage(fit.failure());
    EXPECT_NEAR(fit->centreColumn, c.centre, 0.02);
    EXPECT_NEAR(fit->fwhmColumns, c.fwhm, 0.3 * c.fwhm);
    // The window follows the line's width.
    EXPECT_NEAR(fit->lastColumn - fit->firstColumn, 2.4 * c.fwhm, 3.0);
}

INSTANTIATE_TEST_SUITE_P(
    WidthsPhasesAndShapes, LineCentres,
    testing::Values(CentreCase{200.0, 6.0, 0.0, 0}, CentreCase{200.25, 6.0, 0.0, 2},
                    CentreCase{200.5, 15.0, 0.0, -5}, CentreCase{200.8, 30.0, 0.0, 12},
                    CentreCase{150.37, 10.0, 0.25, 4}, CentreCase{250.62, 20.0, 0.25, -8}));

TEST(LineCentreUncertainty, MatchesTheScatterOverNoiseRealisations) {
    std::vector<double> centres;
    double sigmaSum = 0.0;
    constexpr int kRealisations = 200;
    for (int seed = 1; seed <= kRealisations; ++seed) {
        // Only the seed changes between rounds, so the spread of the fitted centres comes from the
        // noise alone.
        const auto profile =
            syntheticProfile(300, {{150.3, 12.0, 0.3}}, 40.0, static_cast<unsigned>(seed));
        const auto fit = measure::fitLineNear(profile, 150.0);
        ASSERT_TRUE(fit.ok());
        centres.push_back(fit->centreColumn);
        sigmaSum += fit->sigmaColumns;
    }
    const double mean = std::accumulate(centres.begin(), centres.end(), 0.0) / kRealisations;
    double scatter = 0.0;
    for (const double centre : centres) {
        scatter += (centre - mean) * (centre - mean);
    }
    // Divided by 199 rather than 200, since the mean was itself estimated from the same centres.
    scatter = std::sqrt(scatter / (kRealisations - 1));
    const double reported = sigmaSum / kRealisations;
    // The mean of 200 centres scatters by scatter / 14.1, so three standard errors allow a bias of
    // about 0.21 of a single fit's scatter.
    EXPECT_NEAR(mean, 150.3, 3.0 * scatter / std::sqrt(kRealisations));
    // Bounded on both sides: an uncertainty reported too small fails here, one too large fails on
    // the next line. 200 fits fix the scatter itself to about 5 percent, well inside this band.
    EXPECT_GT(reported, 0.7 * scatter);
    EXPECT_LT(reported, 1.4 * scatter);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores,
// and must be unique in the table.
struct FailureCase {
    const char* name;
    std::vector<std::int32_t> profile;
    double column;
    measure::FailureReason reason;
    const char* messagePart;
};

// A dead detector column on the continuum: a dip one column wide, far deeper than any line.
std::vector<std::int32_t> withDeadColumn(std::vector<std::int32_t> profile, int column) {
    // The index is not checked, so column must lie inside the profile.
    profile[static_cast<std::size_t>(column)] = 0;
    return profile;
}

// Prints the name alone, so that a failure message does not list hundreds of counts.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

class UnfittableLines : public testing::TestWithParam<FailureCase> {};

TEST_P(UnfittableLines, GiveTheirReasonAndAGermanMessage) {
    const FailureCase& c = GetParam();
    const auto fit = measure::fitLineNear(c.profile, c.column);
    ASSERT_FALSE(fit.ok());
    EXPECT_EQ(fit.failure().reason, c.reason);
    // The failure carries the pointer rounded to a whole column, even one outside the profile such
    // as -5.
    EXPECT_EQ(fit.failure().column, static_cast<int>(std::lround(c.column)));
    const std::string message = measure::germanMessage(fit.failure());
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
}

// Column 300 is the first one outside a profile of 300. The line centred on 303 has its lowest
// visible count in the last column, 299, so its true minimum can't be seen. The pointer at 140 is
// 40 columns, over three widths, from the line at 100.
INSTANTIATE_TEST_SUITE_P(
    Profiles, UnfittableLines,
    testing::Values(
        FailureCase{"flat", std::vector<std::int32_t>(300, 24000), 150.0,
                    measure::FailureReason::FlatProfile, "flach"},
        FailureCase{"noise_only", syntheticProfile(300, {}, 30.0, 7, 24000.0, 0.0), 150.0,
                    measure::FailureReason::FlatProfile, "flach"},
        FailureCase{"pointer_far_from_the_only_line", syntheticProfile(400, {{100.0, 12.0, 0.5}}),
                    300.0, measure::FailureReason::NoLineNearColumn, "keine Linie"},
        FailureCase{"pointer_beside_a_line_on_the_continuum",
                    syntheticProfile(400, {{100.0, 12.0, 0.5}}, 10.0), 140.0,
                    measure::FailureReason::NoLineNearColumn, "keine Linie"},
        FailureCase{"minimum_at_the_edge", syntheticProfile(300, {{2.0, 14.0, 0.5}}), 4.0,
                    measure::FailureReason::MinimumAtEdge, "Rand"},
        FailureCase{"minimum_beyond_the_right_edge", syntheticProfile(300, {{303.0, 14.0, 0.5}}),
                    297.0, measure::FailureReason::MinimumAtEdge, "Rand"},
        FailureCase{"dead_detector_column",
                    withDeadColumn(syntheticProfile(400, {{100.0, 12.0, 0.5}}, 9.0), 250), 250.0,
                    measure::FailureReason::NoLineNearColumn, "keine Linie"},
        FailureCase{"too_short", std::vector<std::int32_t>{5, 4, 3, 2, 3}, 3.0,
                    measure::FailureReason::ProfileTooShort, "zu kurz"},
        FailureCase{"column_left_of_the_profile", syntheticProfile(300, {{150.0, 12.0, 0.5}}), -5.0,
                    measure::FailureReason::ColumnOutside, "au\u00DFerhalb"},
        FailureCase{"column_right_of_the_profile", syntheticProfile(300, {{150.0, 12.0, 0.5}}),
                    300.0, measure::FailureReason::ColumnOutside, "au\u00DFerhalb"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A profile the fuzzer found: the first fit ran off to a width of 1e29 columns, which the
// second pass's window turned into an int.
TEST(ErraticProfiles, GiveAFailureOrACentreInsideTheProfile) {
    const std::vector<std::int32_t> profile{
        1000,  26600, 1000,  3084,  30208, 3084,  3084,  3084,  3084,  3084,  3084,  3084,
        3084,  3084,  3084,  3084,  3084,  3084,  59404, 59395, 59395, 59395, 59395, 59395,
        59395, 59395, 59395, 19020, 19773, 20431, 20973, 21500, 21897, 22253, 22527, 22769,
        22970, 23137, 22731, 23352, 905,   0,     0,     0,     59392, 59427, 59395, 59395,
        771,   1000,  1000,  1000,  1000,  1000,  1000,  1000,  1000,  1000,  1000};
    // The pointers land beside the spike at column 4, on the plateau of 59395, on the rising
    // stretch after it, and in the middle of the three zeros. Either outcome is accepted, as long
    // as a centre lies in 0 to 58 or the failure has a message.
    for (const double column : {5.0, 20.0, 30.0, 42.0}) {
        const auto fit = measure::fitLineNear(profile, column);
        if (fit.ok()) {
            EXPECT_GE(fit->centreColumn, 0.0);
            EXPECT_LE(fit->centreColumn, profile.size() - 1.0);
        } else {
            EXPECT_FALSE(measure::germanMessage(fit.failure()).empty());
        }
    }
}

TEST(LineSearchWithinReach, FindsTheShiftedLineThatTheNearestSearchRefuses) {
    const auto profile = syntheticProfile(400, {{126.0, 12.0, 0.5}, {200.0, 8.0, 0.4}});
    EXPECT_EQ(measure::fitLineNear(profile, 100.0).failure().reason,
              measure::FailureReason::NoLineNearColumn);
    // A reach of 30 around column 100 takes in the line at 126 but not the one at 200. The reach
    // of 10 below ends at 110 and finds neither.
    const auto fit = measure::fitLineWithin(profile, 100.0, 30.0);
    ASSERT_TRUE(fit.ok());
    EXPECT_NEAR(fit->centreColumn, 126.0, 0.02);
    EXPECT_EQ(measure::fitLineWithin(profile, 100.0, 10.0).failure().reason,
              measure::FailureReason::NoLineNearColumn);
}

} // namespace
