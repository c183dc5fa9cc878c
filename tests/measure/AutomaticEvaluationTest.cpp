#include "measure/AutomaticEvaluation.h"

#include "SyntheticProfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kSpeedOfLightKmPerS = 299792.458;

// A limb spectrum with the four lines, 630.2005 nm on column 300, taken at `speedKmPerS`.
std::vector<std::int32_t> limbProfile(double nmPerColumn, double speedKmPerS, unsigned seed) {
    struct Line {
        double restNm;
        double depth;
        double fwhmNm;
        bool solar;
    };
    const Line lines[] = {{630.1501, 0.66, 0.0130, true},
                          {630.2005, 0.38, 0.0050, false},
                          {630.2494, 0.62, 0.0100, true},
                          {630.2764, 0.33, 0.0050, false}};
    std::vector<SyntheticLine> synthetic;
    for (const Line& line : lines) {
        const double centreNm =
            line.solar ? line.restNm * (1.0 + speedKmPerS / kSpeedOfLightKmPerS) : line.restNm;
        synthetic.push_back(
            {300.0 + (centreNm - 630.2005) / nmPerColumn, line.fwhmNm / nmPerColumn, line.depth});
    }
    return syntheticProfile(765, synthetic, 9.0, seed);
}

// Both limbs come from the one spectrograph: a pair whose scales differ this much had the
// pattern matched on other lines in one spectrum, and would give a speed far from the truth.
TEST(AutomaticEvaluation, RefusesLimbsWhoseWavelengthScalesDisagree) {
    const measure::AutomaticEvaluation evaluation = measure::evaluateAutomatically(
        limbProfile(0.0005, -2.0, 1), limbProfile(0.0007, 2.0, 2), "ost.pic", "west.pic");

    EXPECT_FALSE(evaluation.ok());
    EXPECT_TRUE(evaluation.rows.empty());
    EXPECT_NE(evaluation.failure.find("\u201Eost.pic\u201C und \u201Ewest.pic\u201C"),
              std::string::npos)
        << evaluation.failure;
    EXPECT_NE(evaluation.failure.find("passen nicht zusammen"), std::string::npos)
        << evaluation.failure;
}

TEST(AutomaticEvaluation, MeasuresAPairOfOneScale) {
    const measure::AutomaticEvaluation evaluation = measure::evaluateAutomatically(
        limbProfile(0.0007, -2.0, 1), limbProfile(0.0007, 2.0, 2), "ost.pic", "west.pic");

    ASSERT_TRUE(evaluation.ok()) << evaluation.failure;
    ASSERT_EQ(evaluation.rows.size(), 2u);
    for (const measure::MeasuredLine& row : evaluation.rows) {
        EXPECT_NEAR(row.speedKmPerS, 2.0, 0.04);
    }
}

} // namespace
