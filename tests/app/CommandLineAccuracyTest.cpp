#include "EvaluationProcess.h"
#include "support/TestFiles.h"

#include "SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct AccuracyCase {
    const char* name;
    sample::PairSettings settings;
    bool eastMirrored = false;
    bool westMirrored = false;
    // At the smallest dispersion Fe I 630.1501 runs into the left end of the east image.
    std::size_t ironRows = 2;
};

void PrintTo(const AccuracyCase& accuracyCase, std::ostream* out) {
    *out << accuracyCase.name;
}

sample::PairSettings pair(double speed, double drift, double noise = 1.0,
                          double nmPerColumn = sample::kDispersion,
                          int columns = sample::kColumns) {
    sample::PairSettings settings;
    settings.limbSpeedKmPerS = speed;
    settings.driftColumns = drift;
    settings.noiseFactor = noise;
    settings.nmPerColumn = nmPerColumn;
    settings.columns = columns;
    return settings;
}

AccuracyCase mirrored(const char* name, sample::PairSettings settings, bool east, bool west,
                      std::size_t ironRows = 2) {
    return {name, settings, east, west, ironRows};
}

AccuracyCase oneIronLine(const char* name, sample::PairSettings settings) {
    return {name, settings, false, false, 1};
}

bool saysMirrored(const std::string& err, const std::string& fileName) {
    for (const std::string& line : csvRecords(err)) {
        if (line.find("gespiegelt") != std::string::npos &&
            line.find(fileName) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class CommandLineAccuracy : public testing::TestWithParam<AccuracyCase> {};

// The pairs of the measurement's accuracy table, found and measured by the command line alone.
TEST_P(CommandLineAccuracy, GivesTheGeneratedSpeed) {
    const AccuracyCase& accuracyCase = GetParam();
    const ScratchFolder folder;
    sample::writeSamplePair(folder.path(), accuracyCase.settings);
    if (accuracyCase.eastMirrored) {
        mirrorPicFile(folder.path() / "randlin1.pic");
    }
    if (accuracyCase.westMirrored) {
        mirrorPicFile(folder.path() / "randlin2.pic");
    }

    const ProcessResult result = runSpektrum({"--auswerten", folder.path().string()}, "/");

    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> records = csvRecords(result.out);
    ASSERT_EQ(records.size(), accuracyCase.ironRows + 3) << result.out;
    EXPECT_EQ(result.err.find("nicht gemessen") != std::string::npos, accuracyCase.ironRows < 2)
        << result.err;
    const std::vector<std::string> mean = csvFields(records[accuracyCase.ironRows + 1]);
    ASSERT_EQ(mean.size(), 9u);
    ASSERT_EQ(mean[0], "mean");
    const double generated = accuracyCase.settings.limbSpeedKmPerS;
    EXPECT_NEAR(std::stod(mean[7]), generated, std::max(0.02 * std::abs(generated), 0.03));
    EXPECT_EQ(saysMirrored(result.err, "randlin1.pic"), accuracyCase.eastMirrored) << result.err;
    EXPECT_EQ(saysMirrored(result.err, "randlin2.pic"), accuracyCase.westMirrored) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    GeneratedPairs, CommandLineAccuracy,
    testing::Values(
        AccuracyCase{"AtRest", pair(0.0, 0.0)}, AccuracyCase{"Minus3KmS", pair(-3.0, 0.0)},
        AccuracyCase{"Minus1KmSDrift2_5", pair(-1.0, 2.5)},
        AccuracyCase{"Plus0_5KmSDriftMinus1_2", pair(0.5, -1.2)},
        AccuracyCase{"Plus2KmSDrift3_7", pair(2.0, 3.7)},
        AccuracyCase{"Plus3KmSDriftMinus3_7", pair(3.0, -3.7)},
        AccuracyCase{"Plus2KmSNoiseX4", pair(2.0, 0.0, 4.0)},
        AccuracyCase{"Minus2KmSDrift1_7NoiseX4", pair(-2.0, 1.7, 4.0)},
        AccuracyCase{"Plus2KmSWideDispersionDrift2_3", pair(2.0, 2.3, 1.0, 0.0004)},
        AccuracyCase{"Minus3KmSNarrowDispersionNoiseX4", pair(-3.0, -0.6, 4.0, 0.0008)},
        oneIronLine("Plus2KmSSmallestDispersion765Columns", pair(2.0, 1.4, 1.0, 0.0003, 765)),
        AccuracyCase{"Minus2_5KmSLargestDispersionNoiseX4", pair(-2.5, -2.2, 4.0, 0.0010)},
        mirrored("Plus2KmSBothMirrored", pair(2.0, 0.0), true, true),
        mirrored("Minus1KmSEastMirroredDrift3_7", pair(-1.0, 3.7), true, false),
        mirrored("Plus3KmSWestMirroredNoiseX4", pair(3.0, -1.5, 4.0), false, true),
        mirrored("Plus2KmSBothMirroredLargestDispersion", pair(2.0, 0.8, 1.0, 0.0010), true, true),
        mirrored("Minus2KmSWestMirroredSmallestDispersion765Columns",
                 pair(-2.0, -2.9, 4.0, 0.0003, 765), false, true, 1)),
    [](const testing::TestParamInfo<AccuracyCase>& info) { return info.param.name; });

} // namespace
