/*
 * Writes measured lines and profiles as separated text tables. Each public function fills a Table
 * of its own from top to bottom and moves the finished text out at the end. Both log functions
 * share addLog, so their first part is identical, and the mean and rotation figures are computed
 * from the rows on each call. A value that does not exist becomes an empty field, so that the
 * later columns keep their places.
 */
#include "TableText.h"

#include "RotationResult.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace measure {

namespace {

// At 630 nm a step of 1e-7 nm is a Doppler shift of about 0.00005 km/s, finer than the last speed
// decimal.
constexpr int kNmDecimals = 7;
constexpr int kSpeedDecimals = 4;

// Text beyond 63 characters would be cut off by snprintf, which also takes its decimal point from
// the C locale.
std::string number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Fields are written as they come, without quoting, so none may contain the separator or a line
// break.
class Table {
  public:
    explicit Table(Separator separator) : separator_(static_cast<char>(separator)) {}

    // Column names are given with commas whatever the separator, so a name cannot itself contain a
    // comma.
    void header(std::string_view commaSeparated) {
        std::string line(commaSeparated);
        std::replace(line.begin(), line.end(), ',', separator_);
        text_ += line + '\n';
    }

    // The flag, rather than a test for empty text, decides on the separator, so an empty first
    // field still holds its column.
    void record(std::initializer_list<std::string> fields) {
        bool first = true;
        for (const std::string& field : fields) {
            if (!first) {
                text_ += separator_;
            }
            text_ += field;
            first = false;
        }
        text_ += '\n';
    }

    void emptyLine() { text_ += '\n'; }
    // Moves the text out, so it must be the last call on the table.
    std::string take() { return std::move(text_); }

  private:
    char separator_;
    std::string text_;
};

void addLog(Table& table, std::span<const MeasuredLine> rows) {
    table.header(kLogHeader);
    for (const MeasuredLine& row : rows) {
        table.record(
            {row.name, number(row.restWavelengthNm, 4), number(row.eastWavelengthNm, kNmDecimals),
             number(row.eastSigmaNm, kNmDecimals), number(row.westWavelengthNm, kNmDecimals),
             number(row.westSigmaNm, kNmDecimals), number(row.deltaNm, kNmDecimals),
             number(row.speedKmPerS, kSpeedDecimals),
             number(row.speedSigmaKmPerS, kSpeedDecimals)});
    }
    if (const auto mean = weightedMeanSpeed(rows)) {
        const RotationFigures figures = rotationFigures(*mean);
        // The six empty fields put the speed and its sigma in the eighth and ninth columns, under
        // those of the lines above.
        table.record({"mean", "", "", "", "", "", "", number(mean->speedKmPerS, kSpeedDecimals),
                      number(mean->sigmaKmPerS, kSpeedDecimals)});
        table.record({"sidereal", "", "", "", "", "", "",
                      number(figures.siderealSpeedKmPerS, kSpeedDecimals),
                      number(figures.siderealSigmaKmPerS, kSpeedDecimals)});
    }
}

} // namespace

std::string logTable(std::span<const MeasuredLine> rows, Separator separator) {
    Table table(separator);
    addLog(table, rows);
    return table.take();
}

std::string logTableWithFigures(std::span<const MeasuredLine> rows, Separator separator) {
    Table table(separator);
    addLog(table, rows);
    // Computed again because addLog hands nothing back. Without rows the result is the log header
    // alone, with no block of figures.
    const auto mean = weightedMeanSpeed(rows);
    if (!mean) {
        return table.take();
    }
    const RotationFigures figures = rotationFigures(*mean);
    table.emptyLine();
    table.header("quantity,value,sigma,unit");
    table.record({"sidereal_speed", number(figures.siderealSpeedKmPerS, kSpeedDecimals),
                  number(figures.siderealSigmaKmPerS, kSpeedDecimals), "km/s"});
    // A speed that is not positive has no period; rotationFigures gives it as 0.
    const bool hasPeriod = figures.siderealPeriodDays > 0.0;
    table.record({"sidereal_period", hasPeriod ? number(figures.siderealPeriodDays, 2) : "",
                  hasPeriod ? number(figures.periodSigmaDays, 2) : "", "d"});
    // The names spell out the values of kReferenceEquatorSpeedKmPerS and kHowardHarveySpeedKmPerS,
    // so they must change together with those constants.
    table.record({"deviation_from_2.0", number(figures.deviationFromReferencePercent, 1), "", "%"});
    table.record(
        {"deviation_from_1.93", number(figures.deviationFromHowardHarveyPercent, 1), "", "%"});
    // A single row has no scatter to judge, so this record is then left out altogether.
    if (mean->chiSquaredPerDegree) {
        table.record({"chi2_per_degree", number(*mean->chiSquaredPerDegree, 2), "", ""});
    }
    return table.take();
}

// Runs to the end of the longer profile: with 100 and 80 columns, records 80 to 99 leave the
// second profile's two fields empty.
std::string profilesTable(std::span<const std::int32_t> profile1,
                          std::span<const std::int32_t> profile2,
                          const std::optional<SpectrumScale>& scale1,
                          const std::optional<SpectrumScale>& scale2) {
    Table table(Separator::Comma);
    table.header("column,wavelength1_nm,wavelength2_nm,profile1,profile2");
    const std::size_t columns = std::max(profile1.size(), profile2.size());
    const auto wavelength = [](std::span<const std::int32_t> profile,
                               const std::optional<SpectrumScale>& scale, std::size_t column) {
        // Tests the scale before using it; a spectrum that is not calibrated still lists its
        // counts, with the wavelength left empty.
        return scale && column < profile.size()
                   ? number(scale->wavelengthNm(static_cast<double>(column)), kNmDecimals)
                   : std::string();
    };
    const auto value = [](std::span<const std::int32_t> profile, std::size_t column) {
        return column < profile.size() ? std::to_string(profile[column]) : std::string();
    };
    for (std::size_t column = 0; column < columns; ++column) {
        table.record({std::to_string(column), wavelength(profile1, scale1, column),
                      wavelength(profile2, scale2, column), value(profile1, column),
                      value(profile2, column)});
    }
    return table.take();
}

} // namespace measure
