#include "platform/Application.h"

#include "measure/MeasuredLine.h"
#include "measure/TableText.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The program under a language that writes numbers with a decimal comma. This executable has
// its own main: the locale must be in the environment before the application object is made.
namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

bool writesDecimalComma() {
    return std::setlocale(LC_ALL, "") != nullptr && *std::localeconv()->decimal_point == ',';
}

// Puts kCommaLocale into the environment, compiled into a folder of `home` when the system
// does not have it; false when neither works.
bool chooseCommaLocale(const QTemporaryDir& home) {
    setenv("LC_ALL", kCommaLocale, 1);
    if (!writesDecimalComma() && home.isValid()) {
        const std::string folder = home.path().toStdString();
        const std::string compile =
            "localedef -i de_DE -f UTF-8 '" + folder + "/" + kCommaLocale + "' >/dev/null 2>&1";
        if (std::system(compile.c_str()) == 0) {
            setenv("LOCPATH", folder.c_str(), 1);
        }
    }
    const bool comma = writesDecimalComma();
    std::setlocale(LC_ALL, "C");
    return comma;
}

bool commaLocaleChosen = false;

std::string printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

TEST(NumericLocale, NumbersKeepTheirDecimalPointUnderADecimalCommaLanguage) {
    if (!commaLocaleChosen) {
        GTEST_SKIP() << "no locale with a decimal comma here (Debian: the package locales)";
    }
    EXPECT_EQ(printed(630.2), "630.20000");

    measure::MeasuredLine row;
    row.name = "Fe I 630.1501";
    row.restWavelengthNm = 630.1501;
    row.eastWavelengthNm = 630.1459;
    row.westWavelengthNm = 630.1543;
    row.deltaNm = 0.0084;
    row.speedKmPerS = 1.9981;
    row.speedSigmaKmPerS = 0.0125;
    const std::vector<measure::MeasuredLine> rows{row};
    const std::string table = measure::logTable(rows, measure::Separator::Comma);
    EXPECT_NE(table.find("Fe I 630.1501,630.1501,630.1459000,"), std::string::npos) << table;
    EXPECT_NE(table.find(",0.0084000,1.9981,0.0125\n"), std::string::npos) << table;
}

TEST(NumericLocale, TextStillFollowsTheUserLocale) {
    if (!commaLocaleChosen) {
        GTEST_SKIP() << "no locale with a decimal comma here (Debian: the package locales)";
    }
    EXPECT_NE(std::string(std::setlocale(LC_CTYPE, nullptr)).find("UTF-8"), std::string::npos);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const QTemporaryDir home;
    commaLocaleChosen = chooseCommaLocale(home);
    platform::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
