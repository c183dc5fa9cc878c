/*
 * Measures generated pairs of limb images with the real executable and compares the mean speed it
 * prints with the speed the pair was generated with. A case writes its pair into a scratch folder,
 * mirrors the files it asks for, and runs the program with --auswerten. The table is then read
 * from standard output, and the remarks on mirrored images and unmeasured lines from standard
 * error.
 */
#include "EvaluationProcess.h"
#include "GeneratedPairCases.h"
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

AccuracyCase mirrored(const char* name, sample::PairSettings settings, bool east, bool west,
                      std::size_t ironRows = 2) {
    return {name, settings, east, west, ironRows};
}

// For pairs where one iron line cannot be measured: the table is a row shorter and standard error
// must say so.
AccuracyCase oneIronLine(const char* name, sample::PairSettings settings) {
    return {name, settings, false, false, 1};
}

// Both words must stand in the same line, so that a remark about one file is not counted for the
// other.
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

    // Started in the root folder, so the pair can be found only through the folder argument.
    const ProcessResult result = runSpektrum({"--auswerten", folder.path().string()}, "/");

    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> records = csvRecords(result.out);
    // Beside the iron lines there are three records: header, mean and sidereal. Two lines give 5
    // records, one gives 4.
    ASSERT_EQ(records.size(), accuracyCase.ironRows + 3) << result.out;
    EXPECT_EQ(result.err.find("nicht gemessen") != std::string::npos, accuracyCase.ironRows < 2)
        << result.err;
    // The header is record 0 and the iron lines follow, so the mean is record 3 with two lines and
    // record 2 with one.
    const std::vector<std::string> mean = csvFields(records[accuracyCase.ironRows + 1]);
    ASSERT_EQ(mean.size(), 9u);
    ASSERT_EQ(mean[0], "mean");
    const double generated = accuracyCase.settings.limbSpeedKmPerS;
    // Two percent of the speed, but at least 0.03 km/s: 3 km/s allows 0.06, while 1 km/s would
    // allow only 0.02 and gets 0.03.
    EXPECT_NEAR(std::stod(mean[7]), generated, std::max(0.02 * std::abs(generated), 0.03));
    EXPECT_EQ(saysMirrored(result.err, "randlin1.pic"), accuracyCase.eastMirrored) << result.err;
    EXPECT_EQ(saysMirrored(result.err, "randlin2.pic"), accuracyCase.westMirrored) << result.err;
}

// The measurement's own accuracy table, and pairs that only the command line's search of the
// whole image meets: the smallest dispersion and mirrored images.
std::vector<AccuracyCase> accuracyCases() {
    std::vector<AccuracyCase> cases;
    // These pairs keep the defaults: no mirroring and two iron lines.
    for (const NamedPair& named : speedDriftNoiseAndDispersionPairs()) {
        cases.push_back(AccuracyCase{named.name, named.settings});
    }
    cases.insert(
        cases.end(),
        {oneIronLine("Plus2KmSSmallestDispersion765Columns",
                     pairSettings(2.0, 1.4, 1.0, 0.0003, 765)),
         AccuracyCase{"Minus2_5KmSLargestDispersionNoiseX4", pairSettings(-2.5, -2.2, 4.0, 0.0010)},
         mirrored("Plus2KmSBothMirrored", pairSettings(2.0, 0.0), true, true),
         mirrored("Minus1KmSEastMirroredDrift3_7", pairSettings(-1.0, 3.7), true, false),
         mirrored("Plus3KmSWestMirroredNoiseX4", pairSettings(3.0, -1.5, 4.0), false, true),
         mirrored("Plus2KmSBothMirroredLargestDispersion", pairSettings(2.0, 0.8, 1.0, 0.0010),
                  true, true),
         mirrored("Minus2KmSWestMirroredSmallestDispersion765Columns",
                  pairSettings(-2.0, -2.9, 4.0, 0.0003, 765), false, true, 1)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GeneratedPairs, CommandLineAccuracy, testing::ValuesIn(accuracyCases()),
                         [](const testing::TestParamInfo<AccuracyCase>& info) {
                             // The name becomes part of the test name, so the cases added here
                             // must not repeat a name from the shared list.
                             return info.param.name;
                         });

} // namespace
