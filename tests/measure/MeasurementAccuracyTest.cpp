#include "GeneratedPair.h"
#include "GeneratedPairCases.h"

#include "measure/MeasuredLine.h"
#include "measure/RotationResult.h"
#include "measure/SolarConstants.h"
#include "measure/SpectrumScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFe1 = 0;
constexpr int kO2a = 1;
constexpr int kFe2 = 2;
constexpr int kO2b = 3;

// Clicks as a pupil makes them: on the column nearest the line, a column or two off.
int clickNear(double column, int offset) {
    return static_cast<int>(std::lround(column)) + offset;
}

measure::LimbSpectra calibrate(const GeneratedPair& pair) {
    const int click1 = clickNear(pair.statedColumn(0, kO2a), 1);
    const int click2 = clickNear(pair.statedColumn(0, kO2b), -2);
    const auto east = measure::calibrateOnOxygenLines(pair.east, click1, click2);
    const auto west = measure::calibrateOnOxygenLines(pair.west, click1, click2);
    EXPECT_TRUE(east.ok() && west.ok());
    return {pair.east, pair.west, east.value(), west.value()};
}

// The two Fe lines measured with the pointer at their east positions, as Strg+M would.
std::vector<measure::MeasuredLine> measureIronLines(const GeneratedPair& pair,
                                                    const measure::LimbSpectra& spectra) {
    std::vector<measure::MeasuredLine> rows;
    for (const int line : {kFe1, kFe2}) {
        const auto measured =
            measure::measureLine(spectra, clickNear(pair.statedColumn(0, line), 2));
        EXPECT_TRUE(measured.ok())
            << (measured.ok() ? "" : measure::germanMessage(measured.failure()));
        if (measured.ok()) {
            rows.push_back(measured.value());
        }
    }
    return rows;
}

TEST(SampleDataMeasurement, EveryCentreWithinFiveHundredthsOfAColumnAndTheSpeedWithinOnePercent) {
    const GeneratedPair pair = generatePair({});
    for (int image = 0; image < 2; ++image) {
        const std::vector<std::int32_t>& profile = image == 0 ? pair.east : pair.west;
        for (int line = 0; line < 4; ++line) {
            const double stated = pair.statedColumn(image, line);
            const auto fit = measure::fitLineNear(profile, clickNear(stated, -1));
            ASSERT_TRUE(fit.ok()) << image << " " << line;
            EXPECT_NEAR(fit->centreColumn, stated, 0.05) << "image " << image << " line " << line;
            EXPECT_GT(fit->sigmaColumns, 0.0);
            EXPECT_LT(fit->sigmaColumns, 0.05);
        }
    }
    const measure::LimbSpectra spectra = calibrate(pair);
    const std::vector<measure::MeasuredLine> rows = measureIronLines(pair, spectra);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].name, "Fe I 630.1501");
    EXPECT_EQ(rows[1].name, "Fe I 630.2494");
    const auto mean = measure::weightedMeanSpeed(rows);
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->speedKmPerS, 2.0, 0.02);
}

// The O2 lines are the scale's fixed points: measured against themselves their shift is 0 by
// construction, with an error bar that only restates the scale's fit. Such a row would pull the
// weighted mean towards 0 km/s (to about 1.5 km/s with both Fe lines in the log).
TEST(SampleDataMeasurement, RefusesTheOxygenLinesOfTheScaleWithAMessage) {
    const GeneratedPair pair = generatePair({});
    const measure::LimbSpectra spectra = calibrate(pair);
    for (const int line : {kO2a, kO2b}) {
        const int pointer = clickNear(pair.statedColumn(0, line), 2);
        const auto measured = measure::measureLine(spectra, pointer);
        ASSERT_FALSE(measured.ok())
            << "line " << line << " gave a row of " << measured->speedKmPerS << " km/s";
        EXPECT_EQ(measured.failure().reason, measure::FailureReason::CalibrationLine);
        EXPECT_EQ(measure::germanMessage(measured.failure()),
                  "Die Linie bei Spalte " + std::to_string(pointer) +
                      " ist eine der beiden Sauerstoff-Linien der Eichung: sie entsteht in der "
                      "Erdatmosph\u00E4re und zeigt keine Drehung der Sonne.");
    }
}

class GeneratedPairs : public testing::TestWithParam<NamedPair> {};

// The speed a single scale from the two clicks gives, as the status bar's readout would: the
// line read at the column of its profile minimum in each image, both on the same scale.
double commonScaleSpeed(const GeneratedPair& pair, const measure::SpectrumScale& eastScale) {
    double sum = 0.0;
    for (const int line : {kFe1, kFe2}) {
        const auto east = measure::fitLineNear(pair.east, clickNear(pair.statedColumn(0, line), 0));
        const auto west = measure::fitLineNear(pair.west, clickNear(pair.statedColumn(1, line), 0));
        const double rest = sample::kLines[static_cast<std::size_t>(line)].wavelength;
        sum += measure::kSpeedOfLightKmPerS *
               (eastScale.wavelengthNm(west->centreColumn) -
                eastScale.wavelengthNm(east->centreColumn)) /
               (2.0 * rest);
    }
    return sum / 2.0;
}

TEST_P(GeneratedPairs, GiveTheGeneratedSpeedEachOnItsOwnScale) {
    const sample::PairSettings& settings = GetParam().settings;
    const GeneratedPair pair = generatePair(settings);
    const measure::LimbSpectra spectra = calibrate(pair);
    const std::vector<measure::MeasuredLine> rows = measureIronLines(pair, spectra);
    ASSERT_EQ(rows.size(), 2U);
    const auto mean = measure::weightedMeanSpeed(rows);
    const double generated = settings.limbSpeedKmPerS;
    const double tolerance = std::max(0.02 * std::abs(generated), 0.03);
    EXPECT_NEAR(mean->speedKmPerS, generated, tolerance);
    // The uncertainty is honest: the miss lies within a few standard deviations.
    EXPECT_LT(std::abs(mean->speedKmPerS - generated), 5.0 * mean->sigmaKmPerS + 0.01);

    if (std::abs(settings.driftColumns) >= 1.0) {
        const double common = commonScaleSpeed(pair, spectra.eastScale);
        EXPECT_GT(std::abs(common - generated), 3.0 * tolerance)
            << "a single scale from the clicks gives " << common;
    }
}

INSTANTIATE_TEST_SUITE_P(SpeedsDriftsNoiseAndDispersion, GeneratedPairs,
                         testing::ValuesIn(speedDriftNoiseAndDispersionPairs()),
                         [](const testing::TestParamInfo<NamedPair>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
