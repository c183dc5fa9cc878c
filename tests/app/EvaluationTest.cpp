/*
 * Runs Evaluate() on small generated images and checks the drawing pixel by pixel, together with
 * the global state the run leaves behind. The fixture points DrawingState at an off-screen bitmap
 * and makes a scratch folder the current directory, because the fixed images and the background
 * picture are opened by bare name. Expected rows come from bandRow and the sawtooth columns,
 * expected labels from a second bitmap drawn in the same font. Profiles, extremes, LineHeight and
 * EvaluationDone are globals that survive a run, so several tests call Evaluate() twice and look
 * at what the second run keeps or moves.
 */
#include "app/Evaluation.h"
#include "app/Calibration.h"

#include "ImageFiles.h"
#include "PicFile.h"
#include "support/TestFiles.h"

#include "app/ChosenSpectra.h"

#include "kernel/DrawingState.h"
#include "measure/WorkerThreads.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"
#include "ui/Fenster.h"

#include <QImage>
#include <fitsio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>

namespace {

constexpr platform::Rgb kTealColor = platform::makeRgb(252, 40, 40);
constexpr platform::Rgb kGreenColor = platform::makeRgb(0, 160, 0);
constexpr std::int32_t kLowest = 1000;
constexpr std::int32_t kHighest = 1020;
// The second image is 60 columns wide, so both labels start ten columns right of that.
constexpr int kLabelColumn = 70;

// Column values climbing from kLowest to kHighest in steps of one, over and over; `shift`
// moves the pattern along the columns.
std::vector<std::uint16_t> sawtooth(int width, int shift) {
    std::vector<std::uint16_t> columns;
    for (int column = 0; column < width; ++column) {
        // 21 steps take in both ends: column 20 gives 1020 and column 21 starts again at 1000.
        // With shift 3, column 18 is the first to hold 1000.
        columns.push_back(static_cast<std::uint16_t>(kLowest + (column + shift) % 21));
    }
    return columns;
}

class FixedWindow : public MainWindowMetrics {
  public:
    int clientWidth() const override { return 200; }
    int clientHeight() const override { return graphHeight + statusBarHeight(); }
    int statusBarHeight() const override { return 20; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }

    int graphHeight = 200;
};

struct Box {
    int left = 0;
    int top = 0;
    int right = 0; // inclusive
    int bottom = 0;
};

// Gives each test fresh globals, an off-screen canvas and its own folder as the current directory.
// The globals hold pointers to the members window and bitmap, so TearDown has to clear them before
// the fixture is destroyed.
class EvaluationRun : public testing::Test {
  protected:
    void SetUp() override {
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &bitmap.canvas();
        // The starting value behind the label rows: a run whose images can be read adds 3, so
        // tests see 15 after one run and 18 after two.
        DrawingState.LineHeight = 12;
        SetMainWindowMetrics(&window);
        Profile1.fill(0);
        Profile2.fill(0);
        ImageWidth = ImageHeight = 0;
        ProfileMin = ProfileMax = 0;
        ResetEvaluation();
        ChosenSpectra.reset();
        // Saved before the switch, because TearDown must go back to it while the scratch folder
        // still exists.
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    void TearDown() override {
        ChosenSpectra.reset();
        std::filesystem::current_path(previousFolder);
        SetMainWindowMetrics(nullptr);
        DrawingState = DrawingStateRecord{};
    }

    void writeImage(const std::string& name, const PicImage& image) {
        writeFile(folder.file(name), picBytes(image));
    }
    // The first image is ten columns wider than the second and its pattern is shifted by three
    // steps against it, so a mix-up of widths or profiles shows in the plotted rows.
    void writeImages(std::uint16_t height1, std::uint16_t height2) {
        writeImage("randlin1.pic", uniformColumns(sawtooth(70, 0), height1));
        writeImage("randlin2.pic", uniformColumns(sawtooth(60, 3), height2));
    }
    void clearBitmap() { bitmap.canvas().fillRect({0, 0, bitmap.width(), bitmap.height()}); }

    platform::Rgb pixel(int x, int y) const { return bitmap.canvas().pixel(x, y); }

    struct Label {
        const char* text;
        platform::Rgb color;
        int top;
    };

    // Right of the plotted columns the drawing must hold exactly these labels, each drawn
    // from kLabelColumn on, in the canvas's font, on white.
    void expectLabelsBesideProfiles(const std::vector<Label>& labels) const {
        platform::Bitmap expected(bitmap.width(), bitmap.height(),
                                  platform::Bitmap::Format::Color32);
        platform::Canvas& canvas = expected.canvas();
        canvas.setFont(bitmap.canvas().font());
        canvas.setBrushColor(platform::kWhite);
        for (const Label& label : labels) {
            canvas.font().color = label.color;
            canvas.textOut(kLabelColumn, label.top, label.text);
        }
        int differing = 0;
        for (int y = 0; y < bitmap.height(); ++y) {
            // Starts at column 60, the first one right of the plot, so a curve running past the
            // second image's width is counted as a difference too.
            for (int x = 60; x < bitmap.width(); ++x) {
                differing += pixel(x, y) != canvas.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }

    // The smallest box around every pixel of `color` in the columns from `fromColumn` up to,
    // but not including, `toColumn`.
    std::optional<Box> boxOf(platform::Rgb color, int fromColumn, int toColumn) const {
        std::optional<Box> box;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = fromColumn; x < toColumn; ++x) {
                if (pixel(x, y) != color) {
                    continue;
                }
                if (!box) {
                    box = Box{x, y, x, y};
                }
                box->left = std::min(box->left, x);
                box->right = std::max(box->right, x);
                box->top = std::min(box->top, y);
                box->bottom = std::max(box->bottom, y);
            }
        }
        return box;
    }

    FixedWindow window;
    platform::Bitmap bitmap{200, 220, platform::Bitmap::Format::Color32};
    ScratchFolder folder;
    std::filesystem::path previousFolder;
};

// The row a band puts a value on: kHighest on `highRow`, kLowest on `lowRow`.
int bandRow(int value, int highRow, int lowRow) {
    // Negative when highRow lies below lowRow, as in the lower band, which is drawn upside down:
    // 1017 lands on row 33 between 30 and 50, but on row 84 between 90 and 50.
    const double step = static_cast<double>(lowRow - highRow) / (kHighest - kLowest);
    // Rounds to the nearest row and, in the default mode, sends ties to the even one: 1018 between
    // rows -5 and 50 is 2 * 2.75 - 5 = 0.5 and gives row 0.
    return static_cast<int>(std::nearbyint((kHighest - value) * step + highRow));
}

// One pair of image heights with a graph height and the rows that follow from them.
// lowerBandBottom is ten less than the smaller of height2 and graphHeight: 100 and 200 give 90,
// 100 and 80 give 70, 140 and 200 give 130.
struct BandCase {
    const char* name;
    std::uint16_t height1;
    std::uint16_t height2;
    int graphHeight;
    int middleRow;
    int lowerBandBottom;
};

std::ostream& operator<<(std::ostream& out, const BandCase& band) {
    return out << band.name;
}

class EvaluationBands : public EvaluationRun, public testing::WithParamInterface<BandCase> {};

TEST_P(EvaluationBands, WhiteDotsMarkEveryColumnInItsBand) {
    const BandCase& band = GetParam();
    window.graphHeight = band.graphHeight;
    writeImages(band.height1, band.height2);
    Evaluate();
    EXPECT_EQ(FirstImageHeight, band.height1);
    EXPECT_EQ(LowerBandBottom, band.lowerBandBottom);
    // 60 columns for the first image too, though it has 70: the second image's width limits both
    // curves.
    const std::vector<std::uint16_t> first = sawtooth(60, 0);
    const std::vector<std::uint16_t> second = sawtooth(60, 3);
    for (int column = 0; column < 60; ++column) {
        const int upperRow = bandRow(first[static_cast<std::size_t>(column)], 30, band.middleRow);
        EXPECT_EQ(pixel(column, upperRow), platform::kWhite) << column;
        // The lower band is mirrored, with 1020 on its bottom row. For equal images column 0 holds
        // 1003 and lands on 90 - 17 * 2 = 56.
        const int lowerRow =
            bandRow(second[static_cast<std::size_t>(column)], band.lowerBandBottom, band.middleRow);
        EXPECT_EQ(pixel(column, lowerRow), platform::kWhite) << column;
    }
    // The search stops before kLabelColumn because the labels use the curves' colours and would
    // widen the box.
    const std::optional<Box> upperLine = boxOf(kTealColor, 0, kLabelColumn);
    ASSERT_TRUE(upperLine);
    EXPECT_LT(upperLine->right, 60);
    EXPECT_GE(upperLine->top, 30);
    EXPECT_LE(upperLine->bottom, band.middleRow);
    const std::optional<Box> lowerLine = boxOf(kGreenColor, 0, kLabelColumn);
    ASSERT_TRUE(lowerLine);
    EXPECT_LT(lowerLine->right, 60);
    EXPECT_GE(lowerLine->top, std::min(band.middleRow, band.lowerBandBottom));
    EXPECT_LE(lowerLine->bottom, std::max(band.middleRow, band.lowerBandBottom));
}

// 100 and 101 rows both give middle row 50, the result of integer halving. The lambda's names
// become part of the test names, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Geometry, EvaluationBands,
                         testing::Values(BandCase{"equalImages", 100, 100, 200, 50, 90},
                                         BandCase{"oddFirstHeight", 101, 100, 200, 50, 90},
                                         BandCase{"lowDrawingArea", 100, 100, 80, 50, 70},
                                         BandCase{"tallerSecondImage", 100, 140, 200, 50, 130}),
                         [](const testing::TestParamInfo<BandCase>& info) {
                             return info.param.name;
                         });

// A second image of 5 rows puts the band's end at 5 - 10 = -5, so the curve runs upwards from row
// 50 and leaves the bitmap.
TEST_F(EvaluationRun, SecondImageBelowTenRowsPutsLowerBandAboveTheTop) {
    writeImages(100, 5);
    Evaluate();
    EXPECT_EQ(LowerBandBottom, -5);
    const std::vector<std::uint16_t> second = sawtooth(60, 3);
    for (int column = 0; column < 60; ++column) {
        const int row = bandRow(second[static_cast<std::size_t>(column)], -5, 50);
        // Values 1019 and 1020 fall on rows -2 and -5, outside the bitmap, where there is no pixel
        // to read.
        if (row >= 0) {
            EXPECT_EQ(pixel(column, row), platform::kWhite) << column;
        }
    }
    EXPECT_EQ(pixel(18, 50), platform::kWhite);
}

TEST_F(EvaluationRun, LabelsStandBesideTheLastPoints) {
    writeImages(100, 100);
    Evaluate();
    // 12 from SetUp plus 3 for this run; the first label's row depends on the new value.
    EXPECT_EQ(DrawingState.LineHeight, 15);
    const int textHeight = bitmap.canvas().textExtent("randlin1.pic").height;
    // Column 59 holds 1017 in the first profile and 1020 in the second, so the last points are on
    // rows 33 and 90.
    const int lastUpperRow = bandRow(sawtooth(60, 0)[59], 30, 50);
    const int lastLowerRow = bandRow(sawtooth(60, 3)[59], 90, 50);
    // The labels differ in their anchor: the first ends LineHeight rows below its last point, at
    // 33 + 15 = 48, the second right at its last point on row 90.
    expectLabelsBesideProfiles({{"randlin1.pic", kTealColor, lastUpperRow + 15 - textHeight},
                                {"randlin2.pic", kGreenColor, lastLowerRow - textHeight}});
    EXPECT_EQ(DrawingState.HorzAlign, 0);
    EXPECT_EQ(DrawingState.VertAlign, 0);
}

// The colour passed to PlotProfile decides band and label, not the profile passed with it: the
// first profile drawn in Green lands in the lower band with the second image's name. The call
// relies on the extremes and band limits that the run before it has set.
TEST_F(EvaluationRun, AnyColourButTealGetsTheSecondLabelOnItsLastRow) {
    writeImages(100, 100);
    Evaluate();
    clearBitmap();
    PlotProfile(Profile1, DrawingState.ColorSlots.Green);
    const int textHeight = bitmap.canvas().textExtent("randlin2.pic").height;
    const int lastRow = bandRow(sawtooth(60, 0)[59], 90, 50);
    expectLabelsBesideProfiles({{"randlin2.pic", kGreenColor, lastRow - textHeight}});
}

// LineHeight carries over between runs: 12, 15, 18. The first label therefore ends on row 33 + 18
// = 51 the second time, while the second label, which does not use LineHeight, stays put.
TEST_F(EvaluationRun, SecondRunDrawsFirstLabelThreeRowsLower) {
    writeImages(100, 100);
    Evaluate();
    const int textHeight = bitmap.canvas().textExtent("randlin1.pic").height;
    const int lastUpperRow = bandRow(sawtooth(60, 0)[59], 30, 50);
    const int lastLowerRow = bandRow(sawtooth(60, 3)[59], 90, 50);
    clearBitmap();
    Evaluate();
    EXPECT_EQ(DrawingState.LineHeight, 18);
    expectLabelsBesideProfiles({{"randlin1.pic", kTealColor, lastUpperRow + 18 - textHeight},
                                {"randlin2.pic", kGreenColor, lastLowerRow - textHeight}});
}

TEST_F(EvaluationRun, CompleteRunLeavesColourPaletteAndCalibrationPrompt) {
    platform::Bitmap background(40, 20, platform::Bitmap::Format::Color32);
    background.canvas().setBrushColor(platform::makeRgb(77, 77, 77));
    background.canvas().fillRect({0, 0, 40, 20});
    platform::saveBmp(background, folder.file("randlin.bmp"));
    writeImages(100, 100);
    Evaluate();
    EXPECT_EQ(pixel(39, 19), platform::makeRgb(77, 77, 77));
    EXPECT_EQ(pixel(40, 19), platform::kWhite);
    EXPECT_EQ(pixel(0, 0), platform::kWhite);
    EXPECT_EQ(DrawingState.Palette[12], kTealColor);
    EXPECT_EQ(DrawingState.Palette[2], kGreenColor);
    EXPECT_EQ(DrawingState.Palette[15], platform::kWhite);
    EXPECT_EQ(DrawingState.ColorSlots.Teal, 12);
    EXPECT_EQ(DrawingState.ColorSlots.Green, 2);
    EXPECT_EQ(DrawingState.ColorSlots.White, 15);
    EXPECT_EQ(DrawingState.TextBackground, 15);
    EXPECT_TRUE(EvaluationDone);
    EXPECT_EQ(DrawingState.Title, "Eichung des Spektrums");
    EXPECT_EQ(DrawingState.StatusRight,
              " mit linker Maustaste die 1. Sauerstoff-Linie anklicken !");
    EXPECT_EQ(DrawingState.StatusLeft, "");
}

struct BackgroundCase {
    const char* name;
    std::uint16_t height; // 65535 rows are summed on several threads where the machine has them
    bool secondCutShort;
};

std::ostream& operator<<(std::ostream& out, const BackgroundCase& background) {
    return out << background.name;
}

class EvaluationBackground : public EvaluationRun,
                             public testing::WithParamInterface<BackgroundCase> {
  protected:
    void writeRunImages() {
        writeImage("randlin1.pic", uniformColumns(sawtooth(70, 0), GetParam().height));
        std::string second = picBytes(uniformColumns(sawtooth(60, 3), GetParam().height));
        if (GetParam().secondCutShort) {
            second.resize(second.size() - 1);
        }
        writeFile(folder.file("randlin2.pic"), second);
    }
    void evaluate() {
        if (GetParam().secondCutShort) {
            EXPECT_THROW(Evaluate(), platform::InOutError);
        } else {
            Evaluate();
        }
    }
};

// The picture, read before the images and drawn while their rows are summed, lies under the
// curves, the dots and the labels, and changes nothing else; nothing is left for a later read.
TEST_P(EvaluationBackground, PictureLiesUnderEverythingTheRunDraws) {
    constexpr platform::Rgb kPictureGrey = platform::makeRgb(77, 77, 77);
    writeRunImages();
    evaluate();
    const QImage withoutPicture = bitmap.image().copy();

    platform::Bitmap background(bitmap.width(), bitmap.height(), platform::Bitmap::Format::Color32);
    background.canvas().setBrushColor(kPictureGrey);
    background.canvas().fillRect({0, 0, bitmap.width(), bitmap.height()});
    // Saved only now, so the first run found no picture and serves as the reference.
    platform::saveBmp(background, folder.file("randlin.bmp"));
    writeRunImages();
    clearBitmap();
    // Undoes the 3 that a complete run adds, otherwise the first label would move and be counted
    // as a difference.
    DrawingState.LineHeight = 12;
    evaluate();

    int grey = 0;
    int differing = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb drawn = withoutPicture.pixel(x, y);
            const platform::Rgb before =
                platform::makeRgb(qRed(drawn), qGreen(drawn), qBlue(drawn));
            // Where the first run left white, the picture may show through; elsewhere the pixel
            // must be unchanged. White dots and label backgrounds stay white and so count as equal
            // in the second comparison.
            if (pixel(x, y) == kPictureGrey && before == platform::kWhite) {
                ++grey;
            } else if (pixel(x, y) != before) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(grey, bitmap.width() * bitmap.height() / 2);
    EXPECT_EQ(pixel(bitmap.width() - 1, bitmap.height() - 1), kPictureGrey);
    // The palette set up last, after the picture, leaves its last colour in the top-left pixel.
    EXPECT_EQ(pixel(0, 0), platform::kWhite);
    EXPECT_FALSE(measure::WorkerThreads::shared().takeBackAlongside());
}

// 65535 is the largest value the 16-bit height can take. Both outcomes are tried at each height,
// since the picture has to appear even when the second image ends the run.
INSTANTIATE_TEST_SUITE_P(
    ImagesOfEverySize, EvaluationBackground,
    testing::Values(BackgroundCase{"readOnOneThread", 100, false},
                    BackgroundCase{"readOnSeveralThreads", 65535, false},
                    BackgroundCase{"secondCutShortOnOneThread", 100, true},
                    BackgroundCase{"secondCutShortOnSeveralThreads", 65535, true}),
    [](const testing::TestParamInfo<BackgroundCase>& info) { return info.param.name; });

// A file one byte short stops the run while the grey ramp is still the palette, entry n being (n,
// n, n). The title is already set, but LineHeight, EvaluationDone and StatusRight keep the values
// they had before the run.
TEST_F(EvaluationRun, ShortImageEndsRunWithGreyPalette) {
    writeImage("randlin1.pic", uniformColumns(sawtooth(70, 0), 100));
    std::string bytes = picBytes(uniformColumns(sawtooth(60, 3), 100));
    bytes.resize(bytes.size() - 1);
    writeFile(folder.file("randlin2.pic"), bytes);
    DrawingState.StatusRight = "vorher";
    EXPECT_THROW(Evaluate(), platform::InOutError);
    EXPECT_EQ(DrawingState.Palette[12], platform::makeRgb(12, 12, 12));
    EXPECT_EQ(DrawingState.Palette[200], platform::makeRgb(200, 200, 200));
    EXPECT_EQ(DrawingState.ColorSlots.White, 255);
    EXPECT_EQ(DrawingState.ColorSlots.Black, 0);
    EXPECT_EQ(DrawingState.LineHeight, 12);
    EXPECT_FALSE(EvaluationDone);
    EXPECT_EQ(DrawingState.Title, "numerische Auswertung von der Bilder");
    EXPECT_EQ(DrawingState.StatusRight, "vorher");
}

// With 500 in each column the smallest and largest value coincide and the row scale would divide
// by zero. By then the colours and LineHeight are set (12 + 3 + 3 = 18), while EvaluationDone
// still holds the first run's result.
TEST_F(EvaluationRun, FlatProfileEndsRunBeforeDrawingAndKeepsEarlierResult) {
    writeImages(100, 100);
    Evaluate();
    clearBitmap();
    writeImage("randlin2.pic", uniformColumns(std::vector<std::uint16_t>(60, 500), 100));
    DrawingState.StatusRight = "vorher";
    EXPECT_THROW(Evaluate(), platform::DivisionError);
    EXPECT_EQ(DrawingState.Palette[12], kTealColor);
    EXPECT_EQ(DrawingState.LineHeight, 18);
    EXPECT_TRUE(EvaluationDone);
    EXPECT_EQ(DrawingState.Title, "numerische Auswertung von der Bilder");
    EXPECT_EQ(DrawingState.StatusRight, "vorher");
    EXPECT_FALSE(boxOf(kTealColor, 0, bitmap.width()));
    EXPECT_FALSE(boxOf(kGreenColor, 0, bitmap.width()));
}

// With the second file missing, width and extremes come from the first image and the run still
// completes; the second profile keeps the zeros from SetUp.
TEST_F(EvaluationRun, MissingSecondImageIsReportedAndRunGoesOn) {
    writeImage("randlin1.pic", uniformColumns(sawtooth(60, 0), 100));
    Evaluate();
    EXPECT_EQ(DrawingState.StatusLeft, " Bild randlin2.pic nicht gefunden !");
    EXPECT_EQ(Profile2, Profile{});
    EXPECT_EQ(ImageWidth, 60);
    EXPECT_EQ(ProfileMin, kLowest);
    EXPECT_EQ(ProfileMax, kHighest);
    EXPECT_TRUE(EvaluationDone);
    EXPECT_TRUE(boxOf(kTealColor, 0, 60));
}

// Every image that was not read is reported in StatusLeft and in the drawing's top left corner,
// where it stays after the readout has replaced StatusLeft and after the first click; the
// prompt stays the prompt alone, which needs all the room its half of the status bar has.
struct MissingImagesCase {
    const char* name;
    bool firstPresent;
    bool secondPresent;
    const char* report;
};

std::ostream& operator<<(std::ostream& out, const MissingImagesCase& missing) {
    return out << missing.name;
}

class EvaluationMissingImages : public EvaluationRun,
                                public testing::WithParamInterface<MissingImagesCase> {
  protected:
    // Pixels of the box in the top left corner that `report` takes, drawn in Teal's colour on
    // white, that differ from it; an empty report takes the rows above the text cursor's first
    // line, which must then show no text.
    int pixelsDifferingFromReport(const std::string& report) const {
        platform::Bitmap expected(bitmap.width(), bitmap.height(),
                                  platform::Bitmap::Format::Color32);
        platform::Canvas& canvas = expected.canvas();
        canvas.setFont(bitmap.canvas().font());
        canvas.setBrushColor(platform::kWhite);
        canvas.font().color = kTealColor;
        const platform::TextSize size = canvas.textExtent(report.empty() ? "T" : report);
        // The text ends on the row above LineHeight, so its top is found by subtracting its
        // height; LineHeight is read after the run has changed it.
        const int top = DrawingState.LineHeight - size.height;
        canvas.textOut(DrawingState.CharWidth, top, report);
        const int right = report.empty() ? bitmap.width() : DrawingState.CharWidth + size.width;
        int differing = 0;
        for (int y = top; y < DrawingState.LineHeight; ++y) {
            for (int x = DrawingState.CharWidth; x < std::min(right, bitmap.width()); ++x) {
                differing += pixel(x, y) != canvas.pixel(x, y) ? 1 : 0;
            }
        }
        return differing;
    }
};

TEST_P(EvaluationMissingImages, EveryImageNotReadIsReportedInTheDrawing) {
    const MissingImagesCase& missing = GetParam();
    writeImages(100, 100);
    // A complete run comes first so that profiles and extremes exist; with neither image a first
    // run would end in a division error.
    Evaluate();
    if (!missing.firstPresent) {
        std::filesystem::remove("randlin1.pic");
    }
    if (!missing.secondPresent) {
        // A directory under the file's name exists but cannot be read as an image, and it has to
        // be reported like a missing file.
        std::filesystem::create_directory("randlin2.pic.folder");
        std::filesystem::remove("randlin2.pic");
        std::filesystem::rename("randlin2.pic.folder", "randlin2.pic");
    }
    DrawingState.CharWidth = 7;
    StartEvaluation();
    const std::string prompt = " mit linker Maustaste die 1. Sauerstoff-Linie anklicken !";
    EXPECT_EQ(DrawingState.StatusRight, prompt);
    EXPECT_EQ(DrawingState.StatusLeft, missing.report);
    EXPECT_EQ(pixelsDifferingFromReport(missing.report), 0);
    MouseX = MouseY = 10;
    MouseButtons = 1;
    TrackMouse();
    EXPECT_EQ(DrawingState.StatusRight, " nun die 2. O-Linie anklicken !");
    EXPECT_EQ(pixelsDifferingFromReport(missing.report), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Report, EvaluationMissingImages,
    testing::Values(
        MissingImagesCase{"both", true, true, ""},
        MissingImagesCase{"noFirst", false, true, " Bild randlin1.pic nicht gefunden !"},
        MissingImagesCase{"secondIsAFolder", true, false, " Bild randlin2.pic nicht gefunden !"},
        MissingImagesCase{"neither", false, false,
                          " Bild randlin1.pic nicht gefunden ! Bild randlin2.pic "
                          "nicht gefunden !"}),
    [](const testing::TestParamInfo<MissingImagesCase>& info) { return info.param.name; });

// In a first run without either image nothing can be plotted and the run ends with an error;
// the hook stays off, so StatusLeft keeps both reports in view beside the error's message.
TEST_F(EvaluationRun, FirstRunWithoutImagesReportsBothBeforeItsError) {
    // Profiles, width and extremes are zero from SetUp, so the range between the extremes is zero,
    // as in the test with a flat profile.
    EXPECT_THROW(Evaluate(), platform::DivisionError);
    EXPECT_EQ(DrawingState.StatusLeft,
              " Bild randlin1.pic nicht gefunden ! Bild randlin2.pic nicht gefunden !");
}

TEST_F(EvaluationRun, SecondImageWithoutColumnsDrawsNoProfileAndNoLabel) {
    writeImage("randlin1.pic", uniformColumns(sawtooth(60, 0), 100));
    // Width 0 with 100 rows is an image without pixels. Both curves take their width from the
    // second image, so the first one disappears too.
    writeImage("randlin2.pic", PicImage{0, 100, {}});
    Evaluate();
    EXPECT_TRUE(EvaluationDone);
    EXPECT_FALSE(boxOf(kTealColor, 0, bitmap.width()));
    EXPECT_FALSE(boxOf(kGreenColor, 0, bitmap.width()));
}

TEST_F(EvaluationRun, BothBandsUseTheSecondImagesExtremes) {
    std::vector<std::uint16_t> first = sawtooth(60, 0);
    // 1030 lies above the second image's maximum of 1020, so it is not scaled into the band but
    // goes to row 30 - 10 = 20. Teal one row lower shows the curve climbing to that point.
    first[10] = kHighest + 10;
    writeImage("randlin1.pic", uniformColumns(first, 100));
    writeImage("randlin2.pic", uniformColumns(sawtooth(60, 3), 100));
    Evaluate();
    EXPECT_EQ(pixel(10, 20), platform::kWhite);
    EXPECT_EQ(pixel(10, bandRow(first[10], 30, 50) + 1), kTealColor);
}

} // namespace

namespace {

// The pixels of writeImages(100, 100) as a 16-bit PNG (east) and a FITS file (west).
void writeChosenImages(const ScratchFolder& folder) {
    const PicImage east = uniformColumns(sawtooth(70, 0), 100);
    writeGrey16(folder.file("ost.png"), "PNG", east.width, east.height, east.pixels);
    const PicImage west = uniformColumns(sawtooth(60, 3), 100);
    FitsFile layout;
    layout.bitpix = USHORT_IMG;
    layout.axes = {west.width, west.height};
    writeFits(folder.file("west.fits"), layout,
              std::vector<double>(west.pixels.begin(), west.pixels.end()));
}

} // namespace

TEST_F(EvaluationRun, ChosenImagesTakeThePlaceOfTheFixedFilesAndNameTheLabels) {
    writeImages(100, 100);
    Evaluate();
    const Profile fixedFirst = Profile1;
    const Profile fixedSecond = Profile2;
    writeChosenImages(folder);
    ChooseSpectra({{folder.file("ost.png"), {}}, {folder.file("west.fits"), {}}});
    clearBitmap();
    // Puts the first label back on row 33 + 15, since the run above has already added 3.
    DrawingState.LineHeight = 12;
    Evaluate();
    EXPECT_EQ(Profile1, fixedFirst);
    EXPECT_EQ(Profile2, fixedSecond);
    EXPECT_EQ(FirstImageHeight, 100);
    EXPECT_EQ(ImageWidth, 60);
    const int textHeight = bitmap.canvas().textExtent("ost.png").height;
    const int lastUpperRow = bandRow(sawtooth(60, 0)[59], 30, 50);
    const int lastLowerRow = bandRow(sawtooth(60, 3)[59], 90, 50);
    expectLabelsBesideProfiles({{"ost.png", kTealColor, lastUpperRow + 15 - textHeight},
                                {"west.fits", kGreenColor, lastLowerRow - textHeight}});
}

TEST_F(EvaluationRun, DamagedChosenImageKeepsTheLastGoodProfiles) {
    writeChosenImages(folder);
    ChooseSpectra({{folder.file("ost.png"), {}}, {folder.file("west.fits"), {}}});
    Evaluate();
    const Profile first = Profile1;
    const Profile second = Profile2;
    const auto imageVariables = std::tuple(ImageWidth, ImageHeight, ProfileMin, ProfileMax);
    // The second image first, then the first: a failure in either must leave both profiles
    // untouched, also the one whose own file is intact.
    for (const char* damaged : {"west.fits", "ost.png"}) {
        const std::string bytes = readFile(folder.file(damaged));
        writeFile(folder.file(damaged), bytes.substr(0, bytes.size() / 2));
        try {
            Evaluate();
            ADD_FAILURE() << damaged << " read without complaint";
        } catch (const platform::GraphicError& error) {
            EXPECT_NE(std::string(error.what()).find(damaged), std::string::npos) << error.what();
        }
        EXPECT_EQ(Profile1, first);
        EXPECT_EQ(Profile2, second);
        EXPECT_EQ(std::tuple(ImageWidth, ImageHeight, ProfileMin, ProfileMax), imageVariables);
        writeFile(folder.file(damaged), bytes);
    }
}
