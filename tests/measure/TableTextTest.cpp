/*
 * Writes measured lines and column profiles as separated text, splits that text back into records
 * and compares the fields with the numbers that went in. The log tables are tested once with
 * commas and once with tabs, over the same two rows. Their expected mean and derived figures come
 * from calling the measure functions directly, so these checks cover the writing and not the
 * arithmetic. The profile tables are checked for the cells that must stay empty as well as for
 * their values.
 */
#include "support/CsvRecords.h"

#include "measure/MeasuredLine.h"
#include "measure/RotationResult.h"
#include "measure/TableText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The second row starts as a copy of the first, so both share the east and west wavelengths, their
// sigmas and the delta of 0.0084333 nm; a change to those in the first reaches the second too.
std::vector<measure::MeasuredLine> twoRows() {
    measure::MeasuredLine first;
    first.name = "Fe I 630.1501";
    first.restWavelengthNm = 630.1501;
    first.eastWavelengthNm = 630.1459123;
    first.eastSigmaNm = 0.0000123;
    first.westWavelengthNm = 630.1543456;
    first.westSigmaNm = 0.0000145;
    first.deltaNm = first.westWavelengthNm - first.eastWavelengthNm;
    first.speedKmPerS = 2.00612;
    first.speedSigmaKmPerS = 0.00456;
    measure::MeasuredLine second = first;
    second.name = "Linie 630.2300";
    second.restWavelengthNm = 630.23;
    second.speedKmPerS = 1.98765;
    second.speedSigmaKmPerS = 0.0061;
    return {first, second};
}

class LogTables : public testing::TestWithParam<measure::Separator> {};

TEST_P(LogTables, ReadBackIntoTheSameNumbers) {
    // The enumerator's value is the separator character itself, so one parameter drives both the
    // writing and the reading back.
    const char separator = static_cast<char>(GetParam());
    const std::vector<measure::MeasuredLine> rows = twoRows();
    const CsvRecords records = splitRecords(measure::logTable(rows, GetParam()), separator);
    // One header, two rows, then the mean and the sidereal speed.
    ASSERT_EQ(records.size(), 5U);
    // The header constant is held with commas, so it is split at commas even when the table under
    // test uses tabs.
    EXPECT_EQ(splitRecords(measure::kLogHeader, ',')[0], records[0]);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const std::vector<std::string>& record = records[index + 1];
        ASSERT_EQ(record.size(), 9U);
        EXPECT_EQ(record[0], rows[index].name);
        // Each tolerance is half a unit of the last decimal needed: 5e-5 for four decimals, 5e-8
        // for seven. A speed of 2.00612 read back as 2.0061 is off by 0.00002 and passes; 2.006 is
        // off by 0.00012 and fails.
        EXPECT_NEAR(numberField(record[1]), rows[index].restWavelengthNm, 5e-5);
        EXPECT_NEAR(numberField(record[2]), rows[index].eastWavelengthNm, 5e-8);
        EXPECT_NEAR(numberField(record[3]), rows[index].eastSigmaNm, 5e-8);
        EXPECT_NEAR(numberField(record[4]), rows[index].westWavelengthNm, 5e-8);
        EXPECT_NEAR(numberField(record[5]), rows[index].westSigmaNm, 5e-8);
        EXPECT_NEAR(numberField(record[6]), rows[index].deltaNm, 5e-8);
        EXPECT_NEAR(numberField(record[7]), rows[index].speedKmPerS, 5e-5);
        EXPECT_NEAR(numberField(record[8]), rows[index].speedSigmaKmPerS, 5e-5);
    }
    const auto mean = measure::weightedMeanSpeed(rows);
    const measure::RotationFigures figures = measure::rotationFigures(*mean);
    const std::vector<std::string> empty(6, "");
    EXPECT_EQ(records[3][0], "mean");
    // Fields 1 to 6 stay empty so that the mean speed and its sigma stand in the same columns, 7
    // and 8, as those of the rows above.
    EXPECT_EQ(std::vector<std::string>(records[3].begin() + 1, records[3].begin() + 7), empty);
    EXPECT_NEAR(numberField(records[3][7]), mean->speedKmPerS, 5e-5);
    EXPECT_NEAR(numberField(records[3][8]), mean->sigmaKmPerS, 5e-5);
    EXPECT_EQ(records[4][0], "sidereal");
    EXPECT_NEAR(numberField(records[4][7]), figures.siderealSpeedKmPerS, 5e-5);
}

TEST_P(LogTables, WithFiguresAddTheDerivedQuantitiesAfterAnEmptyLine) {
    const char separator = static_cast<char>(GetParam());
    const std::vector<measure::MeasuredLine> rows = twoRows();
    const CsvRecords records =
        splitRecords(measure::logTableWithFigures(rows, GetParam()), separator);
    // Five records of the plain log table, the empty line, a second header at index 6 and five
    // quantities at 7 to 11.
    ASSERT_EQ(records.size(), 12U);
    EXPECT_EQ(records[5], std::vector<std::string>{""});
    EXPECT_EQ(records[6][0], "quantity");
    const measure::RotationFigures figures =
        measure::rotationFigures(*measure::weightedMeanSpeed(rows));
    EXPECT_EQ(records[8][0], "sidereal_period");
    EXPECT_NEAR(numberField(records[8][1]), figures.siderealPeriodDays, 0.005);
    EXPECT_EQ(records[8][3], "d");
    EXPECT_EQ(records[11][0], "chi2_per_degree");
}

// Limbs swapped give a negative sidereal speed, which has no period: the table leaves it open
// rather than claim 0 days, as the log window leaves the period out.
TEST_P(LogTables, WithFiguresGiveNoPeriodForASpeedThatHasNone) {
    std::vector<measure::MeasuredLine> rows = twoRows();
    for (measure::MeasuredLine& row : rows) {
        // The sigmas stay positive; only the sign of the speeds turns, as it would with east and
        // west exchanged.
        row.speedKmPerS = -row.speedKmPerS;
    }
    const CsvRecords records =
        splitRecords(measure::logTableWithFigures(rows, GetParam()), static_cast<char>(GetParam()));
    ASSERT_EQ(records.size(), 12U);
    EXPECT_LT(numberField(records[7][1]), 0.0);
    // The row keeps its name and unit with both number fields empty, so the quantities after it
    // stay at their indices.
    EXPECT_EQ(records[8], (std::vector<std::string>{"sidereal_period", "", "", "d"}));
}

INSTANTIATE_TEST_SUITE_P(CommaAndTab, LogTables,
                         testing::Values(measure::Separator::Comma, measure::Separator::Tab));

TEST(LogTable, OfAnEmptyLogIsTheHeaderAlone) {
    // Without rows there is no mean to write, so both tables end after the header line, and no
    // empty line or second header follows.
    EXPECT_EQ(measure::logTable({}, measure::Separator::Comma),
              std::string(measure::kLogHeader) + "\n");
    EXPECT_EQ(measure::logTableWithFigures({}, measure::Separator::Comma),
              std::string(measure::kLogHeader) + "\n");
}

TEST(ProfilesTable, HasWavelengthsOnlyWhereAScaleIsGiven) {
    const std::vector<std::int32_t> first{100, 90, 80};
    const std::vector<std::int32_t> second{200, 190, 180, 170};
    measure::SpectrumScale scale;
    // With the centres 150 columns apart, the scale comes to 0.000506 nm per column from 630.2005
    // nm at column 0, which puts column 150 at 630.2764 nm.
    scale.oxygen1.centreColumn = 0.0;
    scale.oxygen2.centreColumn = 150.0;
    const CsvRecords records =
        splitRecords(measure::profilesTable(first, second, std::nullopt, scale), ',');
    ASSERT_EQ(records.size(), 5U);
    EXPECT_EQ(records[0], (std::vector<std::string>{"column", "wavelength1_nm", "wavelength2_nm",
                                                    "profile1", "profile2"}));
    EXPECT_EQ(records[2][0], "1");
    EXPECT_EQ(records[2][1], "");
    EXPECT_NEAR(numberField(records[2][2]), 630.2005 + 0.000506, 1e-7);
    EXPECT_EQ(records[3][3], "80");
    EXPECT_EQ(records[3][4], "180");
}

// Images of different widths: every column of the wider one, nothing made up for the other.
TEST(ProfilesTable, RunsToTheLongerProfileWithNothingBeyondTheShorterOnesEnd) {
    const std::vector<std::int32_t> narrow{100, 90};
    const std::vector<std::int32_t> wide{200, 190, 180};
    measure::SpectrumScale scale;
    scale.oxygen1.centreColumn = 0.0;
    scale.oxygen2.centreColumn = 150.0;
    for (const bool eastNarrower : {true, false}) {
        const auto& first = eastNarrower ? narrow : wide;
        const auto& second = eastNarrower ? wide : narrow;
        const CsvRecords records =
            splitRecords(measure::profilesTable(first, second, scale, scale), ',');
        ASSERT_EQ(records.size(), 4U);
        const std::vector<std::string>& last = records[3];
        ASSERT_EQ(last.size(), 5U);
        EXPECT_EQ(last[0], "2");
        // Fields run column, both wavelengths, both profiles, so the first profile owns fields 1
        // and 3 and the second 2 and 4. The narrower one's wavelength is empty here although it
        // has a scale.
        EXPECT_EQ(last[eastNarrower ? 1 : 2], "");
        EXPECT_EQ(last[eastNarrower ? 3 : 4], "");
        EXPECT_NEAR(numberField(last[eastNarrower ? 2 : 1]), 630.2005 + 2 * 0.000506, 1e-7);
        EXPECT_EQ(last[eastNarrower ? 4 : 3], "180");
        // The narrower profile's own last value, at column 1, must still be there.
        EXPECT_EQ(records[2][eastNarrower ? 3 : 4], "90");
    }
}

} // namespace
