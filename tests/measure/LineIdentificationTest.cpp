/*
 * Checks measure::identifyLines on generated spectra that hold two iron and two oxygen lines at a
 * chosen dispersion, position, limb speed and noise. GeneratedProfile plays both parts: profile()
 * makes the counts, and columnOf() tells where each line was put, so the expected columns come
 * from the same settings as the data. One table lists spectra that must be identified, the other
 * those that must be refused with a German reason. Two further tests feed in pure noise and a
 * profile of five columns.
 */
#include "measure/LineIdentification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kSpeedOfLightKmPerS = 299792.458;
constexpr double kOxygen1Nm = 630.2005;

// The depth is the fraction of the continuum removed at the line's centre, so 0.66 leaves 34
// percent of the light.
struct Absorption {
    double restNm;
    double depth;
    double fwhmNm;
    bool solar; // shifted by the limb's speed, unlike the telluric lines
};

// The order matters: the tests take entries 0 and 2 as the iron lines and entries 1 and 3 as the
// oxygen lines.
const std::vector<Absorption> kFourLines = {
    {630.1501, 0.66, 0.0130, true},
    {630.2005, 0.38, 0.0050, false},
    {630.2494, 0.62, 0.0100, true},
    {630.2764, 0.33, 0.0050, false},
};

// Weaker lines where real spectra of this range have none of the four.
const std::vector<Absorption> kWeakerLines = {
    {630.1300, 0.22, 0.0090, true},  {630.1720, 0.18, 0.0080, true},
    {630.2240, 0.15, 0.0060, false}, {630.2620, 0.12, 0.0050, true},
    {630.2950, 0.20, 0.0060, false},
};

// The first oxygen line is the anchor: it stays on oxygen1Column at any speed and dispersion, and
// the other lines are placed relative to it.
struct GeneratedProfile {
    double nmPerColumn = 0.0005; // negative: the wavelength falls to the right
    double oxygen1Column = 300.0;
    double speedKmPerS = 0.0;
    double noiseCounts = 9.0;
    bool weakerLines = false;
    int columns = 765;
    std::vector<Absorption> lines = kFourLines;

    // At 0.000506 nm per column with the anchor on 220, the second oxygen line falls 0.0759 nm, or
    // 150 columns, further on, at 370. A speed of 2 km/s moves an iron line by 0.0042 nm, about 8
    // columns. A negative dispersion turns both directions round.
    double columnOf(const Absorption& line) const {
        const double centreNm =
            line.solar ? line.restNm * (1.0 + speedKmPerS / kSpeedOfLightKmPerS) : line.restNm;
        return oxygen1Column + (centreNm - kOxygen1Nm) / nmPerColumn;
    }

    // Column means of a continuum of 24000 counts with a slight tilt, Gaussian lines and
    // Gaussian noise, truncated to integers as the reader's means are.
    std::vector<std::int32_t> profile() const {
        // Works on a copy, so that the weaker lines are not added to the settings themselves and
        // columnOf() and later calls see them unchanged.
        std::vector<Absorption> all = lines;
        if (weakerLines) {
            all.insert(all.end(), kWeakerLines.begin(), kWeakerLines.end());
        }
        // The fixed seed gives the same counts on every call.
        std::mt19937 random(7);
        // The distribution requires a positive standard deviation, so noiseCounts must not be 0.
        std::normal_distribution<double> noise(0.0, noiseCounts);
        std::vector<std::int32_t> values;
        for (int column = 0; column < columns; ++column) {
            // The tilt runs from 1 percent below 24000 at the left edge to 1 percent above at the
            // right, about 240 counts each way.
            double intensity = 24000.0 * (1.0 + 0.02 * (column - columns / 2.0) / columns);
            for (const Absorption& line : all) {
                // The distance from the line's centre in units of its full width: at 0.5 the
                // exponential below is exactly one half.
                const double offset =
                    (column - columnOf(line)) * std::abs(nmPerColumn) / line.fwhmNm;
                // Lines multiply rather than subtract, so overlapping ones can't push the
                // intensity below zero.
                intensity *=
                    1.0 - line.depth * std::exp(-4.0 * std::numbers::ln2 * offset * offset);
            }
            values.push_back(static_cast<std::int32_t>(intensity + noise(random)));
        }
        return values;
    }
};

struct FoundCase {
    const char* name;
    GeneratedProfile generated;
};

void PrintTo(const FoundCase& found, std::ostream* out) {
    *out << found.name;
}

// Leaves the 765 columns and the four standard lines at their defaults.
GeneratedProfile with(double nmPerColumn, double oxygen1Column, double speedKmPerS,
                      double noiseCounts = 9.0, bool weakerLines = false) {
    GeneratedProfile generated;
    generated.nmPerColumn = nmPerColumn;
    generated.oxygen1Column = oxygen1Column;
    generated.speedKmPerS = speedKmPerS;
    generated.noiseCounts = noiseCounts;
    generated.weakerLines = weakerLines;
    return generated;
}

class LineIdentificationFound : public testing::TestWithParam<FoundCase> {};

TEST_P(LineIdentificationFound, PlacesEachLineOnItsGeneratedColumn) {
    const GeneratedProfile& generated = GetParam().generated;
    const measure::LineIdentification identification = measure::identifyLines(generated.profile());

    ASSERT_TRUE(identification.lines.has_value()) << identification.failure;
    const measure::IdentifiedLines& lines = *identification.lines;
    EXPECT_TRUE(identification.failure.empty());
    EXPECT_EQ(lines.mirrored(), generated.nmPerColumn < 0.0);
    // Compared with its sign, so a mirrored spectrum has to give a negative dispersion. The
    // tolerance takes the absolute value because it must be positive.
    EXPECT_NEAR(lines.nmPerColumn, generated.nmPerColumn, 0.02 * std::abs(generated.nmPerColumn));
    constexpr double kWithinColumns = 1.0;
    // The iron lines are ordered by wavelength, not by column: in the Mirrored case the first lies
    // near column 491, to the right of the oxygen line at 400.
    EXPECT_NEAR(lines.ironColumns[0], generated.columnOf(kFourLines[0]), kWithinColumns);
    EXPECT_NEAR(lines.oxygen1Column, generated.columnOf(kFourLines[1]), kWithinColumns);
    EXPECT_NEAR(lines.ironColumns[1], generated.columnOf(kFourLines[2]), kWithinColumns);
    EXPECT_NEAR(lines.oxygen2Column, generated.columnOf(kFourLines[3]), kWithinColumns);
}

// The four lines span 0.1263 nm, which is 421 columns at the smallest dispersion and 126 at the
// largest. The anchor columns are such that the whole pattern stays within the 765 columns.
INSTANTIATE_TEST_SUITE_P(
    Table, LineIdentificationFound,
    testing::Values(FoundCase{"SampleDispersionEastLimb", with(0.000506, 220.0, -2.0)},
                    FoundCase{"LinesOnOtherColumns", with(0.000506, 560.0, 2.0)},
                    FoundCase{"SmallestDispersion", with(0.0003, 350.0, 3.0)},
                    FoundCase{"LargestDispersion", with(0.0010, 120.0, -3.0)},
                    FoundCase{"Mirrored", with(-0.000506, 400.0, 2.0)},
                    FoundCase{"MirroredAtSmallestDispersion", with(-0.0003, 420.0, -3.0)},
                    FoundCase{"WeakerLines", with(0.0005, 300.0, 2.0, 9.0, true)},
                    FoundCase{"WeakerLinesMirroredNoisy", with(-0.0008, 380.0, -2.0, 36.0, true)},
                    FoundCase{"WeakerLinesLargestDispersionFastLimb",
                              with(0.0010, 200.0, 4.5, 9.0, true)}),
    [](const testing::TestParamInfo<FoundCase>& info) { return info.param.name; });

// reasonPart is a fragment that must occur in the German reason, which tells a refusal on the
// expected grounds from any other.
struct FailingCase {
    const char* name;
    GeneratedProfile generated;
    const char* reasonPart;
};

void PrintTo(const FailingCase& failing, std::ostream* out) {
    *out << failing.name;
}

// Replaces the four standard lines altogether; an empty list leaves only the tilted continuum and
// the noise.
GeneratedProfile withLines(std::vector<Absorption> lines, double nmPerColumn = 0.0005) {
    GeneratedProfile generated = with(nmPerColumn, 300.0, 2.0);
    generated.lines = std::move(lines);
    return generated;
}

// The pattern twice, 350 columns apart: either copy could be the spectrum.
GeneratedProfile twoCopies() {
    std::vector<Absorption> lines = kFourLines;
    constexpr double kCopyOffsetNm = 350 * 0.0007;
    for (Absorption line : kFourLines) {
        line.restNm += kCopyOffsetNm;
        lines.push_back(line);
    }
    GeneratedProfile generated = withLines(lines, 0.0007);
    // Puts the first copy at about columns 78 to 258 and the second at 428 to 608. With the anchor
    // left on 300, the last line of the second copy would fall on 758, close to the edge at 764.
    generated.oxygen1Column = 150.0;
    return generated;
}

// The red O2 line just beyond the right edge, and weaker solar lines to the blue side that,
// read from right to left at another dispersion, have the pattern's spacings.
GeneratedProfile oxygenLineCutOff() {
    std::vector<Absorption> lines = kFourLines;
    lines.insert(lines.end(), {{630.0363, 0.09, 0.0132, true},
                               {630.1679, 0.22, 0.0045, true},
                               {630.0265, 0.05, 0.0069, true},
                               {630.0712, 0.12, 0.0096, true},
                               {630.0810, 0.18, 0.0110, true}});
    GeneratedProfile generated = withLines(lines, 0.000837);
    // The second oxygen line lies 0.0759 / 0.000837 = 90.7 columns further on, at 766.7, while the
    // last column is 764.
    generated.oxygen1Column = 676.0;
    return generated;
}

class LineIdentificationFails : public testing::TestWithParam<FailingCase> {};

TEST_P(LineIdentificationFails, FillsNothingAndSaysWhyInGerman) {
    const measure::LineIdentification identification =
        measure::identifyLines(GetParam().generated.profile());

    EXPECT_FALSE(identification.lines.has_value());
    EXPECT_NE(identification.failure.find(GetParam().reasonPart), std::string::npos)
        << identification.failure;
    // The full message is the fixed sentence with the file's name, followed by the reason
    // unchanged.
    EXPECT_EQ(measure::identificationMessage("randlin1.pic", identification.failure),
              "Im Spektrum \u201Erandlin1.pic\u201C lassen sich die vier Linien nicht sicher "
              "zuordnen: " +
                  identification.failure);
}

// In OneOxygenLineMissing there are still four clear dips, but the last is 0.0945 nm from the
// first oxygen line instead of 0.0759, so the spacings must give it away. DispersionTooLarge has
// twice the largest dispersion of the table above.
INSTANTIATE_TEST_SUITE_P(
    Table, LineIdentificationFails,
    testing::Values(
        FailingCase{"FlatProfile", withLines({}), "kein deutliches Minimum hebt sich"},
        FailingCase{"IronLinesOnly", withLines({kFourLines[0], kFourLines[2]}), "deutliche Minima"},
        FailingCase{"OneOxygenLineMissing",
                    withLines({kFourLines[0], kFourLines[1], kFourLines[2], kWeakerLines[4]}),
                    "Abst\u00E4nde"},
        FailingCase{"DispersionTooLarge", with(0.0020, 200.0, 2.0), "Abst\u00E4nde"},
        FailingCase{"PatternTwice", twoCopies(), "gleich gut"},
        FailingCase{"OxygenLineCutOffWeakerLinesFormThePattern", oxygenLineCutOff(),
                    "tiefer als die Linien"}),
    [](const testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

// A dark exposure, 0 to 2 counts in every column: among its many one-count dips, four with the
// pattern's spacings turn up by chance in these, unless only dips far above the noise count.
TEST(LineIdentification, FindsNoPatternInTheNoiseOfADarkExposure) {
    for (const unsigned seed : {775u, 1021u, 1132u}) {
        std::mt19937 random(seed);
        std::vector<std::int32_t> dark(765);
        for (std::int32_t& counts : dark) {
            // Takes the generator's raw output, whose sequence the C++ standard fixes, so these
            // seeds give the same counts with every standard library. A distribution object would
            // not promise that.
            counts = static_cast<std::int32_t>(random() % 3);
        }
        EXPECT_FALSE(measure::identifyLines(dark).lines.has_value()) << "seed " << seed;
    }
}

TEST(LineIdentification, RefusesAProfileTooShortForAnyLine) {
    // Parentheses make five columns of 1000 counts; braces would make two columns, 5 and 1000.
    const std::vector<std::int32_t> tooShort(5, 1000);
    const measure::LineIdentification identification = measure::identifyLines(tooShort);
    EXPECT_FALSE(identification.lines.has_value());
    EXPECT_NE(identification.failure.find("Spalten"), std::string::npos);
}

} // namespace
