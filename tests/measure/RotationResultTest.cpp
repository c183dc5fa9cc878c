/*
 * Follows the way from fitted line centres to the Sun's rotation with numbers that can be checked
 * by hand: the wavelength scale from two oxygen lines, the speed from an east and a west centre,
 * the weighted mean over rows, the log, and the final figures. Most inputs are built directly by
 * the small helpers, so a failure points at the arithmetic and not at a fit. Only the calibration
 * test fits a synthetic profile.
 */
#include "SyntheticProfile.h"

#include "measure/MeasuredLine.h"
#include "measure/MeasurementLog.h"
#include "measure/RotationResult.h"
#include "measure/SolarConstants.h"
#include "measure/SpectrumScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Fills in only what the weighted mean is tested on; the other members keep their defaults.
measure::MeasuredLine rowWithSpeed(double speed, double sigma) {
    measure::MeasuredLine row;
    row.speedKmPerS = speed;
    row.speedSigmaKmPerS = sigma;
    return row;
}

// O2 centres at columns 100 and 250: 0.0759 nm over 150 columns.
measure::SpectrumScale scaleWithOxygenAt(double first, double second, double sigma = 0.0) {
    measure::SpectrumScale scale;
    scale.oxygen1.centreColumn = first;
    scale.oxygen1.sigmaColumns = sigma;
    scale.oxygen2.centreColumn = second;
    scale.oxygen2.sigmaColumns = sigma;
    return scale;
}

// Stands in for a fit's result with just the centre and its uncertainty, both in columns.
measure::LineFit fitAt(double centre, double sigma) {
    measure::LineFit fit;
    fit.centreColumn = centre;
    fit.sigmaColumns = sigma;
    return fit;
}

TEST(SpectrumScale, PutsTheOxygenLinesOnTheirAirWavelengthsAndInvertsItself) {
    const measure::SpectrumScale scale = scaleWithOxygenAt(100.0, 250.0);
    EXPECT_DOUBLE_EQ(scale.wavelengthNm(100.0), 630.2005);
    EXPECT_DOUBLE_EQ(scale.wavelengthNm(250.0), 630.2764);
    EXPECT_NEAR(scale.nmPerColumn(), 0.000506, 1e-9);
    // Column 37.25 lies left of both oxygen lines, so the round trip also covers the scale beyond
    // its fixed points.
    EXPECT_NEAR(scale.columnAt(scale.wavelengthNm(37.25)), 37.25, 1e-9);
}

TEST(SpectrumScale, UncertaintyAddsTheLineAndBothOxygenCentres) {
    const measure::SpectrumScale scale = scaleWithOxygenAt(100.0, 250.0, 0.03);
    // Multiplying by the dispersion turns columns into nanometres. Independent errors add in
    // quadrature: 0.03 and 0.04 columns give 0.05.
    const double d = scale.nmPerColumn();
    // On the first O2 line only its own centre and the line's count.
    EXPECT_NEAR(scale.sigmaWavelengthNm(100.0, 0.04), d * 0.05, 1e-12);
    // Halfway, each O2 centre counts half.
    EXPECT_NEAR(scale.sigmaWavelengthNm(175.0, 0.0), d * std::hypot(0.015, 0.015), 1e-12);
}

TEST(SpectrumScale, IsFittedOnTheOxygenLinesNearTheClicksInEitherOrder) {
    const auto profile = syntheticProfile(400, {{100.3, 10.0, 0.38}, {250.6, 10.0, 0.33}});
    // The right-hand line is clicked first, yet oxygen1 must still be the one at 100.3.
    const auto scale = measure::calibrateOnOxygenLines(profile, 254, 98);
    ASSERT_TRUE(scale.ok());
    EXPECT_NEAR(scale->oxygen1.centreColumn, 100.3, 0.02);
    EXPECT_NEAR(scale->oxygen2.centreColumn, 250.6, 0.02);

    // Both clicks lie within 8 columns of the line at 100.3 and lead to the same line, from which
    // no scale can be made.
    const auto same = measure::calibrateOnOxygenLines(profile, 92, 108, measure::Limb::West);
    ASSERT_FALSE(same.ok());
    EXPECT_EQ(same.failure().reason, measure::FailureReason::OxygenLinesMerged);
    // A result of 0 from rfind with start 0 means that the message begins with the limb's name.
    EXPECT_EQ(measure::germanMessage(same.failure()).rfind("Westrand", 0), 0U);
}

TEST(MeasuredLine, SpeedIsHalfTheLimbDifferenceOverTheRestWavelength) {
    const measure::SpectrumScale east = scaleWithOxygenAt(100.0, 250.0);
    const measure::SpectrumScale west = scaleWithOxygenAt(102.0, 252.0); // drifted 2 columns
    // The Fe I 630.2494 line 16 columns apart in wavelength, 18 on the detector.
    const double eastColumn = east.columnAt(630.2494) - 8.0;
    // The centres are 18 columns apart, but the west scale has drifted by 2, so 16 columns of real
    // shift remain, 0.008096 nm. The line lies 8 columns either side of its rest position, which
    // lets the mean wavelength match the known line.
    const measure::MeasuredLine line =
        measure::combineLimbs(fitAt(eastColumn, 0.03), fitAt(eastColumn + 18.0, 0.04), east, west);
    EXPECT_EQ(line.name, "Fe I 630.2494");
    EXPECT_TRUE(line.knownLine);
    EXPECT_DOUBLE_EQ(line.restWavelengthNm, 630.2494);
    EXPECT_NEAR(line.deltaNm, 16.0 * 0.000506, 1e-9);
    // This comes to about 1.926 km/s. Half the difference is taken because one limb approaches
    // while the other recedes.
    EXPECT_NEAR(line.speedKmPerS, 299792.458 * 16.0 * 0.000506 / (2.0 * 630.2494), 1e-6);
    // The scales carry no uncertainty here, so only the two centres count: hypot(0.03, 0.04) =
    // 0.05 columns out of 16.
    EXPECT_NEAR(line.speedSigmaKmPerS, line.speedKmPerS * 0.05 / 16.0, 1e-6);
}

TEST(MeasuredLine, AnUnknownLineTakesItsMeanWavelengthAsRest) {
    const measure::SpectrumScale scale = scaleWithOxygenAt(100.0, 250.0);
    const double column = scale.columnAt(630.2200);
    // One column either side of 630.2200 on the same scale, so the mean falls back exactly on that
    // wavelength.
    const measure::MeasuredLine line =
        measure::combineLimbs(fitAt(column - 1.0, 0.02), fitAt(column + 1.0, 0.02), scale, scale);
    EXPECT_FALSE(line.knownLine);
    EXPECT_EQ(line.name, "Linie 630.2200");
    EXPECT_NEAR(line.restWavelengthNm, 630.2200, 1e-9);
}

TEST(WeightedMeanSpeed, WeighsByTheInverseVarianceAndMeasuresTheAgreement) {
    EXPECT_FALSE(measure::weightedMeanSpeed({}));
    const std::vector<measure::MeasuredLine> one{rowWithSpeed(2.0, 0.1)};
    // A single row leaves no degree of freedom, so there is a mean but no measure of agreement.
    EXPECT_FALSE(measure::weightedMeanSpeed(one)->chiSquaredPerDegree);

    const std::vector<measure::MeasuredLine> rows{rowWithSpeed(2.0, 0.1), rowWithSpeed(2.3, 0.2)};
    const auto mean = measure::weightedMeanSpeed(rows);
    ASSERT_TRUE(mean);
    EXPECT_EQ(mean->rows, 2);
    // The weights are 1 / 0.01 = 100 and 1 / 0.04 = 25, so the mean is (200 + 57.5) / 125 = 2.06.
    EXPECT_NEAR(mean->speedKmPerS, 2.06, 1e-12);
    EXPECT_NEAR(mean->sigmaKmPerS, std::sqrt(1.0 / 125.0), 1e-12);
    // The rows miss the mean by 0.06 and 0.24, which gives 0.36 + 1.44 = 1.8 over one degree of
    // freedom.
    EXPECT_NEAR(*mean->chiSquaredPerDegree, 1.8, 1e-9);
}

TEST(MeasurementLog, TakesTheSameMeasurementOnceSoThatTheMeanKeepsItsUncertainty) {
    const measure::SpectrumScale east = scaleWithOxygenAt(100.0, 250.0, 0.01);
    const measure::SpectrumScale west = scaleWithOxygenAt(101.0, 251.0, 0.01);
    const measure::MeasuredLine line =
        measure::combineLimbs(fitAt(0.6, 0.02), fitAt(18.2, 0.02), east, west);
    measure::MeasurementLog log;
    EXPECT_TRUE(log.add(line));
    // Kept for comparison: a second identical row would shrink this by a factor of 1.41 without
    // any new information.
    const double sigmaOfOne = log.mean()->sigmaKmPerS;
    // Ctrl+M pressed again on the same line of the same images, or held down.
    EXPECT_FALSE(log.add(line));
    EXPECT_FALSE(log.add(line));
    EXPECT_EQ(log.rows().size(), 1u);
    EXPECT_EQ(log.mean()->sigmaKmPerS, sigmaOfOne);

    // The same line in another pair of images is a measurement of its own.
    EXPECT_TRUE(log.add(measure::combineLimbs(fitAt(0.7, 0.02), fitAt(18.2, 0.02), east, west)));
    EXPECT_EQ(log.rows().size(), 2u);
}

TEST(RotationFigures, AddTheEarthsOrbitAndGiveTheSiderealPeriod) {
    EXPECT_NEAR(measure::kEarthOrbitLimbSpeedKmPerS, 0.1385, 0.0002);
    // The input is a mean of 2.0 with an uncertainty of 0.05 km/s from two rows, without a
    // chi-squared.
    const measure::RotationFigures figures = measure::rotationFigures({2.0, 0.05, 2, {}});
    EXPECT_NEAR(figures.siderealSpeedKmPerS, 2.1385, 0.0002);
    EXPECT_DOUBLE_EQ(figures.siderealSigmaKmPerS, 0.05);
    EXPECT_NEAR(figures.siderealPeriodDays, 23.66, 0.01);
    // The period keeps the relative error of the speed, 0.05 / 2.1385 = 2.3 percent, about 0.55
    // days.
    EXPECT_NEAR(figures.periodSigmaDays, 23.66 * 0.05 / 2.1385, 0.01);
    EXPECT_NEAR(figures.deviationFromReferencePercent, 6.93, 0.01);
    EXPECT_NEAR(figures.deviationFromHowardHarveyPercent, 10.80, 0.01);

    // With the orbit added the speed is still negative, about -0.86 km/s, and the period is
    // reported as 0 instead of a negative number.
    const measure::RotationFigures backwards = measure::rotationFigures({-1.0, 0.05, 1, {}});
    EXPECT_EQ(backwards.siderealPeriodDays, 0.0);
}

} // namespace
