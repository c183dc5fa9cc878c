/*
 * Checks the generated sample pair from three sides: the lines of both spectra stand where the
 * generator states them, the bytes do not change from run to run, and the separate generator
 * program writes files with the recorded checksums and answers options with its usage text. The
 * fixture's suites write the pair into a scratch folder that their tests only read; a test that
 * generates other files makes its own folder. Positions are checked by reading the pictures back,
 * through ReadSpectrum into the global profiles or through the bitmap's pixels, and looking for
 * the lowest column near the stated one.
 */
#include "SampleData.h"

#include "support/TestFiles.h"

#include "app/SpectrumReader.h"
#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <utility>

namespace sample {

// Stands in the namespace of StatedLine because gtest finds it by argument-dependent lookup; a
// failing parameterised test then prints file, line and column.
std::ostream& operator<<(std::ostream& out, const StatedLine& stated) {
    return out << stated.fileName << " " << stated.line << " at " << stated.column;
}

} // namespace sample

namespace {

// SampleDataLines inherits the suite set-up, so the pair is written once for each of the two
// suites. They can share the static pointer because gtest finishes one suite before it starts the
// next.
class SampleData : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<ScratchFolder>();
        sample::writeSampleData(folder->path());
    }
    static void TearDownTestSuite() { folder.reset(); }

    static std::string file(const std::string& name) { return folder->file(name); }

    static std::unique_ptr<ScratchFolder> folder;
};

std::unique_ptr<ScratchFolder> SampleData::folder;

// The column with the smallest value within `reach` columns of `around`.
int minimumNear(const std::vector<double>& values, double around, int reach) {
    // Rounding picks the whole column to search around: 120.4 with a reach of 8 searches 112 to
    // 128. Nothing is clipped here, so that range has to lie inside `values`; a negative column
    // would turn into a huge index.
    const int centre = static_cast<int>(std::lround(around));
    int best = centre;
    for (int column = centre - reach; column <= centre + reach; ++column) {
        // Strictly smaller, so a centre column that ties for the minimum is kept; among other
        // equals the leftmost wins.
        if (values[static_cast<std::size_t>(column)] < values[static_cast<std::size_t>(best)]) {
            best = column;
        }
    }
    return best;
}

class SampleDataLines : public SampleData,
                        public testing::WithParamInterface<sample::StatedLine> {};

TEST_P(SampleDataLines, ProfileMinimumLiesOnStatedColumn) {
    const sample::StatedLine& stated = GetParam();
    ReadSpectrum(file(stated.fileName), Profile1);
    ASSERT_EQ(ImageWidth, 600);
    ASSERT_EQ(ImageHeight, 300);
    // The profile goes on past the 600 image columns with zeros, which would win as the minimum if
    // a line stood within 8 columns of the right edge.
    const std::vector<double> profile(Profile1.begin(), Profile1.end());
    // Stated columns are fractional and a minimum sits on a whole column, so rounding alone can
    // use up half of the allowed 1.0.
    EXPECT_LE(std::fabs(minimumNear(profile, stated.column, 8) - stated.column), 1.0);
}

INSTANTIATE_TEST_SUITE_P(StatedColumns, SampleDataLines,
                         testing::ValuesIn(sample::statedLineColumns()));

TEST_F(SampleData, LinesAreWhereThePhysicsPutsThem) {
    // Entries 0 to 3 belong to the first image and 4 to 7 to the second, the same line four places
    // on. The odd entries are O2 lines, the even ones Fe lines.
    const std::vector<sample::StatedLine> stated = sample::statedLineColumns();
    ASSERT_EQ(stated.size(), 8U);
    // The O2 lines 150 columns apart and unshifted in both images.
    EXPECT_NEAR(stated[3].column - stated[1].column, 150.0, 1e-9);
    EXPECT_NEAR(stated[5].column, stated[1].column, 1e-9);
    EXPECT_NEAR(stated[7].column, stated[3].column, 1e-9);
    // 2 km/s towards and away from the observer move the Fe lines by 0.0042 nm each way:
    // 0.0084 nm from east to west limb, 16.6 columns of 0.000506 nm.
    EXPECT_NEAR(stated[4].column - stated[0].column, 16.6, 0.1);
    EXPECT_NEAR(stated[6].column - stated[2].column, 16.6, 0.1);
    EXPECT_GT(stated[0].column, 0.0);
    EXPECT_LT(stated[7].column, 599.0);
}

TEST_F(SampleData, WritingAgainGivesTheSameBytes) {
    ScratchFolder again;
    sample::writeSampleData(again.path());
    for (const char* name : {"randlin1.pic", "randlin2.pic", "randlin.bmp"}) {
        const std::string first = readFile(file(name));
        // Two empty files would also compare as equal.
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_EQ(readFile(again.file(name)), first) << name;
    }
}

std::string sha256Of(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The files the build writes for ./run.sh, by the generator run as the build runs it.
TEST(SampleDataTool, WritesTheBytesTheSampleDataHaveAlwaysHad) {
    const std::pair<const char*, const char*> recorded[] = {
        {"randlin1.pic", "2e57508aaae7fcc5902fa1d58e942f7d8e2ed5359b4d968f85b4648c1c24d3ca"},
        {"randlin2.pic", "5f870b7cd7e3bb56be9d57fdd82fcd6ad683a1888c6ec75b30b21c515a3146c0"},
        {"randlin.bmp", "0778ec82e4648bdb83a1ef12225c72ff63fa3f2b12d9f745fa10a1391c14bb1f"},
    };
    ScratchFolder folder;
    // Declared after the folder and so destroyed before it: a QProcess still running at that point
    // is killed before its target folder goes.
    QProcess tool;
    tool.start(QStringLiteral(SPEKTRUM_SAMPLE_TOOL),
               {QString::fromStdString(folder.path().string())});
    // False when the program did not start or ran for more than 30 seconds; the exit code would
    // mean nothing then, hence ASSERT.
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0);
    for (const auto& [name, sha256] : recorded) {
        EXPECT_EQ(sha256Of(readFile(folder.file(name))), sha256) << name;
    }
}

// The expected exit code also tells the test which output stream to read: 0 goes with a request
// for help, 2 with an unknown option.
struct ToolCall {
    const char* argument;
    int exitCode;
};

class SampleDataToolOptions : public testing::TestWithParam<ToolCall> {};

// An option where the folder belongs makes no folder of that name, in the folder it was run in.
TEST_P(SampleDataToolOptions, AnOptionInTheFoldersPlaceMakesNoFolder) {
    ScratchFolder workingFolder;
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(workingFolder.path().string()));
    tool.start(QStringLiteral(SPEKTRUM_SAMPLE_TOOL), {QString::fromUtf8(GetParam().argument)});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), GetParam().exitCode);
    const QByteArray usage =
        GetParam().exitCode == 0 ? tool.readAllStandardOutput() : tool.readAllStandardError();
    EXPECT_TRUE(usage.startsWith("Aufruf: ")) << usage.toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(workingFolder.path()));
}

INSTANTIATE_TEST_SUITE_P(HelpAndMistakes, SampleDataToolOptions,
                         testing::Values(ToolCall{"--help", 0}, ToolCall{"-h", 0},
                                         ToolCall{"--speed", 2}, ToolCall{"-x", 2}));

TEST_F(SampleData, AreThePairOfDefaultSettings) {
    ScratchFolder pair;
    // Untouched settings have to give the fixture's bytes, which ties the adjustable generator to
    // the sample data checked above.
    sample::writeSamplePair(pair.path(), sample::PairSettings{});
    for (const char* name : {"randlin1.pic", "randlin2.pic", "randlin.bmp"}) {
        EXPECT_EQ(readFile(pair.file(name)), readFile(file(name))) << name;
    }
}

TEST(GeneratedPair, ShiftsTheWholeWestImageAndScalesWithTheDispersion) {
    sample::PairSettings settings;
    settings.limbSpeedKmPerS = -1.5;
    settings.driftColumns = 2.75;
    settings.nmPerColumn = 0.0004;
    const std::vector<sample::StatedLine> stated = sample::statedLineColumns(settings);
    // O2 stands still on the sky: only the drift moves it in the west image.
    EXPECT_NEAR(stated[5].column - stated[1].column, 2.75, 1e-9);
    EXPECT_NEAR(stated[7].column - stated[3].column, 2.75, 1e-9);
    // A finer dispersion spreads the same 0.0759 nm over more columns: 189.75 here, against 150 at
    // 0.000506 nm per column.
    EXPECT_NEAR(stated[3].column - stated[1].column, 0.0759 / 0.0004, 1e-6);
    // -1.5 km/s on each limb: the west line stands 2 * 1.5 / c * 630.2494 nm bluewards.
    const double shift = 2.0 * 1.5 / 299792.458 * 630.2494 / 0.0004;
    // The shift comes to about 15.77 columns, so with the drift the west line stands about 13.02
    // columns to the left of the east one.
    EXPECT_NEAR(stated[6].column - stated[2].column, 2.75 - shift, 1e-6);

    ScratchFolder folder;
    settings.columns = 700;
    sample::writeSamplePair(folder.path(), settings);
    ReadSpectrum(folder.file("randlin2.pic"), Profile2);
    EXPECT_EQ(ImageWidth, 700);
    // Only the 700 image columns are copied; the zeros behind them could pass for a minimum.
    const std::vector<double> profile(Profile2.begin(), Profile2.begin() + 700);
    const double o2 = sample::statedLineColumns(settings)[5].column;
    EXPECT_LE(std::fabs(minimumNear(profile, o2, 8) - o2), 1.0);
}

TEST_F(SampleData, PicHeaderHoldsDataStartAndSize) {
    const std::string bytes = readFile(file("randlin2.pic"));
    // Puts a 16-bit word together with the low byte first: 0x58, 0x02 gives 0x0258 = 600. The
    // casts through unsigned char keep bytes from 0x80 up from being sign-extended.
    const auto word = [&bytes](std::size_t offset) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[offset])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + 1])) << 8;
    };
    EXPECT_EQ(word(2), 512U);
    EXPECT_EQ(word(68), 600U);
    EXPECT_EQ(word(70), 300U);
    EXPECT_EQ(bytes.size(), 512U + 600U * 300U * 2U);
}

TEST_F(SampleData, BackgroundShowsEachSpectrumUnderItsOwnBand) {
    const std::unique_ptr<platform::Bitmap> picture = platform::loadBmp(file("randlin.bmp"));
    ASSERT_EQ(picture->width(), 600);
    const platform::Canvas& canvas = picture->canvas();
    const int middle = sample::middleRow();
    const int bottom = sample::lowerBandBottom();
    EXPECT_EQ(middle, 150);
    EXPECT_EQ(bottom, 290);
    // Four probes in column 0 pin the outer edges: white just above the upper band and just below
    // the lower one, not white on the first and last band rows.
    EXPECT_EQ(canvas.pixel(0, sample::kUpperBandTop - 1), platform::kWhite);
    EXPECT_NE(canvas.pixel(0, sample::kUpperBandTop), platform::kWhite);
    EXPECT_NE(canvas.pixel(0, bottom), platform::kWhite);
    EXPECT_EQ(canvas.pixel(0, bottom + 1), platform::kWhite);

    // Averages the red channel down each column over the rows from `top` up to but not including
    // `end`, so a dark line becomes a dip that minimumNear can find. `end` must be greater than
    // `top`.
    const auto stripMeans = [&canvas](int top, int end) {
        std::vector<double> means(600, 0.0);
        for (int x = 0; x < 600; ++x) {
            for (int y = top; y < end; ++y) {
                means[static_cast<std::size_t>(x)] += platform::redOf(canvas.pixel(x, y));
            }
            means[static_cast<std::size_t>(x)] /= end - top;
        }
        return means;
    };
    const std::vector<sample::StatedLine> stated = sample::statedLineColumns();
    const std::vector<double> upper = stripMeans(sample::kUpperBandTop, middle);
    // `middle` is the lower band's first row and `bottom` its last, so the exclusive end lies one
    // row further.
    const std::vector<double> lower = stripMeans(middle, bottom + 1);
    for (std::size_t line = 0; line < 4; ++line) {
        const double upperColumn = stated[line].column;
        const double lowerColumn = stated[line + 4].column;
        EXPECT_LE(std::fabs(minimumNear(upper, upperColumn, 8) - upperColumn), 1.0) << line;
        EXPECT_LE(std::fabs(minimumNear(lower, lowerColumn, 8) - lowerColumn), 1.0) << line;
    }
}

} // namespace
