/*
 * Checks the calibration by setting the global mouse position and buttons and calling TrackMouse
 * once per step, mostly without canvas or files. A left press sets the first line, a release arms
 * the second, and a left press more than 20 columns away completes the pair; from then on the
 * right status text shows the wavelength under the pointer. Results are read from globals, which
 * the fixture sets up as after a fresh plot and clears again. The last fixture adds a canvas and
 * image files to run a Start.
 */
#include "app/Calibration.h"

#include "PicFile.h"
#include "support/TestFiles.h"

#include "app/Evaluation.h"
#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "ui/Fenster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

namespace {

const std::string kFirstPrompt = " mit linker Maustaste die 1. Sauerstoff-Linie anklicken !";
const std::string kSecondPrompt = " nun die 2. O-Linie anklicken !";

// Input for one call of TrackMouse: the pointer's column and the buttons held, 0 for none, 1 left,
// 2 right, 3 both.
struct Tick {
    std::int32_t x;
    std::int32_t buttons;
};

// The state before a first click. FirstClickHeld is true although nothing is pressed: it turns
// false on the first tick without buttons after the first line is set, and only then can a second
// line be taken.
void resetCalibration() {
    LineX1 = 0;
    LineX2 = 0;
    FirstLineSet = false;
    FirstClickHeld = true;
    Calibrated = false;
}

// An evaluation that has just plotted an image of 100 columns and 50 rows.
class Calibration : public testing::Test {
  protected:
    void SetUp() override {
        DrawingState = DrawingStateRecord{};
        // StartEvaluation puts this prompt up, and the plain fixture does not run it, so the text
        // is set by hand.
        DrawingState.StatusRight = kFirstPrompt;
        resetCalibration();
        EvaluationDone = true;
        ImageWidth = 100;
        ImageHeight = 50;
        Profile1.fill(0);
        Profile2.fill(0);
        MouseX = MouseY = MouseButtons = 0;
    }
    void TearDown() override {
        DrawingState = DrawingStateRecord{};
        resetCalibration();
        ResetEvaluation();
        ImageWidth = ImageHeight = 0;
    }

    static void tick(std::int32_t x, std::int32_t buttons, std::int32_t y = 10) {
        MouseX = x;
        MouseY = y;
        MouseButtons = buttons;
        TrackMouse();
    }
    static void ticks(const std::vector<Tick>& sequence) {
        for (const Tick& each : sequence) {
            tick(each.x, each.buttons);
        }
    }
    // The tick without buttons between the presses is needed for the second one to count. The
    // lines may come in either order but must lie more than 20 columns apart, or Calibrated stays
    // false.
    static void calibrateOn(std::int32_t first, std::int32_t second) {
        ticks({{first, 1}, {first, 0}, {second, 1}, {second, 0}});
    }
};

// `ticks` run from the reset state, and the other values are what they must leave behind. `lineX2`
// is compared only when `calibrated` is true; otherwise its 0 is a filler.
struct ClickCase {
    const char* name;
    std::vector<Tick> ticks;
    bool firstLineSet;
    bool firstClickHeld;
    bool calibrated;
    std::int32_t lineX1;
    std::int32_t lineX2;
};

std::ostream& operator<<(std::ostream& out, const ClickCase& click) {
    return out << click.name;
}

class CalibrationClicks : public Calibration, public testing::WithParamInterface<ClickCase> {};

TEST_P(CalibrationClicks, TicksDriveTheCalibration) {
    const ClickCase& click = GetParam();
    ticks(click.ticks);
    EXPECT_EQ(FirstLineSet, click.firstLineSet);
    EXPECT_EQ(FirstClickHeld, click.firstClickHeld);
    EXPECT_EQ(Calibrated, click.calibrated);
    EXPECT_EQ(LineX1, click.lineX1);
    if (click.calibrated) {
        EXPECT_EQ(LineX2, click.lineX2);
        // Whatever the order of the clicks, the lines end up sorted and more than 20 columns
        // apart, so the wavelength scale has a positive width to divide by.
        EXPECT_GT(LineX2 - LineX1, 20);
    }
}

// With the first line at 40, presses at 60 and 20 are exactly 20 away and ignored, 61 is taken,
// and 19 becomes LineX1 while 40 moves to LineX2. A button held after calibration keeps moving the
// second line, from 80 to 90, but 55 is only 15 from 40 and leaves 90. A new press at 10 makes 10
// and 40 the pair and drops 80. Button values 2 and 3 neither set a line nor count as a release.
INSTANTIATE_TEST_SUITE_P(
    StateMachine, CalibrationClicks,
    testing::Values(
        ClickCase{"noClick", {{40, 0}, {50, 0}}, false, true, false, 0, 0},
        ClickCase{"firstClick", {{40, 1}}, true, true, false, 40, 0},
        ClickCase{"firstClickReleased", {{40, 1}, {45, 0}}, true, false, false, 40, 0},
        ClickCase{
            "rightButtonSetsNoFirstLine", {{40, 2}, {40, 3}, {40, 0}}, false, true, false, 0, 0},
        ClickCase{"secondTwentyAwayIgnored",
                  {{40, 1}, {40, 0}, {60, 1}, {20, 1}},
                  true,
                  false,
                  false,
                  40,
                  0},
        ClickCase{"secondTwentyOneAwayCalibrates",
                  {{40, 1}, {40, 0}, {61, 1}},
                  true,
                  false,
                  true,
                  40,
                  61},
        ClickCase{"secondLeftOfFirstSwaps", {{40, 1}, {40, 0}, {19, 1}}, true, false, true, 19, 40},
        ClickCase{"heldButtonNeverSetsSecond",
                  {{40, 1}, {70, 1}, {99, 1}, {0, 1}},
                  true,
                  true,
                  false,
                  40,
                  0},
        ClickCase{"rightButtonIsNoRelease", {{40, 1}, {40, 2}, {80, 1}}, true, true, false, 40, 0},
        ClickCase{"bothButtonsAreNoRelease", {{40, 1}, {40, 3}, {80, 1}}, true, true, false, 40, 0},
        ClickCase{"rightButtonSetsNoSecondLine",
                  {{40, 1}, {40, 0}, {80, 2}, {90, 3}},
                  true,
                  false,
                  false,
                  40,
                  0},
        ClickCase{"dragAfterCalibrationMovesSecondLine",
                  {{40, 1}, {40, 0}, {80, 1}, {90, 1}, {55, 1}},
                  true,
                  false,
                  true,
                  40,
                  90},
        ClickCase{"dragFarLeftMakesNewFirstLine",
                  {{40, 1}, {40, 0}, {80, 1}, {80, 0}, {10, 1}},
                  true,
                  false,
                  true,
                  10,
                  40},
        ClickCase{"clicksOutsideImageCount",
                  {{300, 1}, {300, 0}, {-50, 1}},
                  true,
                  false,
                  true,
                  -50,
                  300}),
    [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

// The pointer is inside the image, so the left text is emptied only because no evaluation is done.
// For the same reason the clicks set nothing, though 50 columns apart they would otherwise
// calibrate.
TEST_F(Calibration, BeforeFirstEvaluationOnlyEmptiesValueLine) {
    EvaluationDone = false;
    DrawingState.StatusLeft = " Bild randlin1.pic nicht gefunden !";
    DrawingState.StatusRight = "bleibt";
    calibrateOn(10, 60);
    EXPECT_EQ(DrawingState.StatusLeft, "");
    EXPECT_EQ(DrawingState.StatusRight, "bleibt");
    EXPECT_FALSE(FirstLineSet);
    EXPECT_TRUE(FirstClickHeld);
    EXPECT_FALSE(Calibrated);
}

struct ValueLineCase {
    const char* name;
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t buttons;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const ValueLineCase& line) {
    return out << line.name;
}

class CalibrationValueLine : public Calibration,
                             public testing::WithParamInterface<ValueLineCase> {};

TEST_P(CalibrationValueLine, ShowsBothProfilesAndButtons) {
    const ValueLineCase& line = GetParam();
    Profile1[7] = line.value1;
    Profile2[7] = line.value2;
    tick(7, line.buttons, 3);
    EXPECT_EQ(DrawingState.StatusLeft, line.expected);
}

// Each value is padded to five places, a minus sign included, and a longer one widens the text
// instead of being cut: 123 gets two extra blanks, 1234567 takes seven places. The last digit is
// the button value.
INSTANTIATE_TEST_SUITE_P(
    Texts, CalibrationValueLine,
    testing::Values(ValueLineCase{"noButton", 123, 45, 0, " Wert1 =   123, Wert2 =    45 0"},
                    ValueLineCase{"leftButton", 123, 45, 1, " Wert1 =   123, Wert2 =    45 1"},
                    ValueLineCase{"bothButtons", 0, 65535, 3, " Wert1 =     0, Wert2 = 65535 3"},
                    ValueLineCase{"negativeValue", -5, 7, 2, " Wert1 =    -5, Wert2 =     7 2"},
                    ValueLineCase{"widerThanField", 1234567, 7, 0,
                                  " Wert1 = 1234567, Wert2 =     7 0"}),
    [](const testing::TestParamInfo<ValueLineCase>& info) { return info.param.name; });

class CalibrationOutside : public Calibration,
                           public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CalibrationOutside, PointerOutsideImageEmptiesValueLine) {
    DrawingState.StatusLeft = "alt";
    tick(GetParam().first, 0, GetParam().second);
    EXPECT_EQ(DrawingState.StatusLeft, "");
}

// The image has columns 0 to 99 and rows 0 to 49. The first four points lie one step over one edge
// each, the last one outside on both axes.
INSTANTIATE_TEST_SUITE_P(Bounds, CalibrationOutside,
                         testing::Values(std::pair{100, 10}, std::pair{-1, 10}, std::pair{10, 50},
                                         std::pair{10, -1}, std::pair{-200, -200}));

TEST_F(Calibration, PointerOnLastColumnAndRowShowsValues) {
    Profile1[99] = 8;
    Profile2[99] = 9;
    tick(99, 0, 49);
    EXPECT_EQ(DrawingState.StatusLeft, " Wert1 =     8, Wert2 =     9 0");
}

TEST_F(Calibration, PromptsFollowTheClicks) {
    tick(40, 0);
    EXPECT_EQ(DrawingState.StatusRight, kFirstPrompt);
    tick(40, 1);
    EXPECT_EQ(DrawingState.StatusRight, kSecondPrompt);
    tick(50, 0);
    // Only 15 columns from the first line, too near to count, so the prompt goes on asking for the
    // second.
    tick(55, 1);
    EXPECT_EQ(DrawingState.StatusRight, kSecondPrompt);
    EXPECT_EQ(DrawingState.Title, "");
    // 40 columns away completes the pair, and the same tick already shows the title and the
    // readout. The pointer stands on the second line, hence 630.276.
    tick(80, 1);
    EXPECT_EQ(DrawingState.Title, "Wellenl\u00E4ngenmessung");
    EXPECT_EQ(DrawingState.StatusRight, " lambda = 630.27600 nm");
}

struct WavelengthCase {
    std::int32_t firstClick;
    std::int32_t secondClick;
    std::int32_t pointer;
    const char* shown;
};

// These suites give their cases no names, so a failing one is recognised by this text, such as
// "116/40 at 78".
std::ostream& operator<<(std::ostream& out, const WavelengthCase& reading) {
    return out << reading.firstClick << "/" << reading.secondClick << " at " << reading.pointer;
}

class CalibrationWavelength : public Calibration,
                              public testing::WithParamInterface<WavelengthCase> {};

TEST_P(CalibrationWavelength, ReadsLinearlyBetweenTheLines) {
    calibrateOn(GetParam().firstClick, GetParam().secondClick);
    tick(GetParam().pointer, 0);
    EXPECT_EQ(DrawingState.StatusRight, GetParam().shown);
}

// The clicks at 116 and 40 are sorted to 40 and 116. These stand for 630.2 and 630.276 nm, so 76
// columns give 0.001 nm each. Column 78 is 38 on and reads 630.238. The scale runs on beyond both
// lines: -36 reads 630.124 and 20040 reads 650.2.
INSTANTIATE_TEST_SUITE_P(Lines, CalibrationWavelength,
                         testing::Values(WavelengthCase{116, 40, 40, " lambda = 630.20000 nm"},
                                         WavelengthCase{116, 40, 116, " lambda = 630.27600 nm"},
                                         WavelengthCase{116, 40, 78, " lambda = 630.23800 nm"},
                                         WavelengthCase{116, 40, 41, " lambda = 630.20100 nm"},
                                         WavelengthCase{116, 40, -36, " lambda = 630.12400 nm"},
                                         WavelengthCase{116, 40, 20040, " lambda = 650.20000 nm"}));

// Lines 32 columns apart: every odd offset gives a wavelength that is an exact tie at the
// fifth decimal, so the printed digit depends on the precision of the sum; these are the
// extended-precision results (double precision prints 630.22138, 630.23088, 630.25463 and
// 630.26413 for the first four).
INSTANTIATE_TEST_SUITE_P(TiesAtTheFifthDecimal, CalibrationWavelength,
                         testing::Values(WavelengthCase{40, 72, 49, " lambda = 630.22137 nm"},
                                         WavelengthCase{40, 72, 53, " lambda = 630.23087 nm"},
                                         WavelengthCase{40, 72, 63, " lambda = 630.25462 nm"},
                                         WavelengthCase{40, 72, 67, " lambda = 630.26412 nm"},
                                         WavelengthCase{40, 72, 41, " lambda = 630.20238 nm"},
                                         WavelengthCase{40, 72, 71, " lambda = 630.27363 nm"}));

TEST_F(Calibration, WavelengthFollowsPointerOutsideImage) {
    calibrateOn(40, 116);
    tick(400, 0, -30);
    // Row -30 empties the left text, but the wavelength depends on the column alone: 360 columns
    // from the first line add 0.36 nm.
    EXPECT_EQ(DrawingState.StatusLeft, "");
    EXPECT_EQ(DrawingState.StatusRight, " lambda = 630.56000 nm");
}

// The pointer standing still over one column: the lines follow whatever else they show.
TEST_F(Calibration, LinesOfAStillPointerFollowNewValuesAndLines) {
    Profile1[30] = 1200;
    Profile2[30] = 900;
    calibrateOn(40, 116);
    tick(30, 0);
    tick(30, 0);
    EXPECT_EQ(DrawingState.StatusLeft, " Wert1 =  1200, Wert2 =   900 0");
    EXPECT_EQ(DrawingState.StatusRight, " lambda = 630.19000 nm");

    Profile2[30] = 901;
    tick(30, 0);
    EXPECT_EQ(DrawingState.StatusLeft, " Wert1 =  1200, Wert2 =   901 0");
    tick(30, 2);
    EXPECT_EQ(DrawingState.StatusLeft, " Wert1 =  1200, Wert2 =   901 2");

    resetCalibration();
    calibrateOn(10, 86);
    tick(30, 0);
    // The 76 columns now start at 10, so column 30 lies 20 on and adds 0.020 nm. Before, it lay 10
    // left of the line at 40 and read 630.190.
    EXPECT_EQ(DrawingState.StatusRight, " lambda = 630.22000 nm");
}

// Runs StartEvaluation itself, for which it provides a canvas, the window's measures and two image
// files in the current folder.
class CalibrationRestart : public Calibration {
  protected:
    class FixedWindow : public MainWindowMetrics {
      public:
        int clientWidth() const override { return 120; }
        int clientHeight() const override { return 120; }
        int statusBarHeight() const override { return 20; }
        platform::Rgb backgroundColor() const override { return platform::kWhite; }
    };

    void SetUp() override {
        Calibration::SetUp();
        DrawingState.Canvas = &bitmap.canvas();
        DrawingState.ScreenWidth = bitmap.width();
        DrawingState.ScreenHeight = bitmap.height();
        SetMainWindowMetrics(&window);
        std::vector<std::uint16_t> columns;
        // The values run from 500 to 506. Column 70 is a multiple of 7 and so holds 500, the value
        // the test expects there.
        for (int column = 0; column < 100; ++column) {
            columns.push_back(static_cast<std::uint16_t>(500 + column % 7));
        }
        writeFile(folder.file("randlin1.pic"), picBytes(uniformColumns(columns, 60)));
        writeFile(folder.file("randlin2.pic"), picBytes(uniformColumns(columns, 60)));
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    // Undoes SetUp in reverse, so that the process has left the folder and the globals no longer
    // point to `window` and `bitmap` when these members are destroyed.
    void TearDown() override {
        std::filesystem::current_path(previousFolder);
        SetMainWindowMetrics(nullptr);
        Calibration::TearDown();
    }

    FixedWindow window;
    platform::Bitmap bitmap{120, 120, platform::Bitmap::Format::Color32};
    ScratchFolder folder;
    std::filesystem::path previousFolder;
};

TEST_F(CalibrationRestart, StartPutsFirstPromptBackAndStopsReadout) {
    calibrateOn(20, 60);
    ASSERT_TRUE(Calibrated);
    // A mark beyond the 100 × 60 image, to show that the Start clears the canvas there as well.
    bitmap.canvas().setPixel(110, 110, platform::kBlack);
    StartEvaluation();
    EXPECT_FALSE(FirstLineSet);
    EXPECT_TRUE(FirstClickHeld);
    EXPECT_FALSE(Calibrated);
    EXPECT_EQ(bitmap.canvas().pixel(110, 110), platform::kWhite);
    EXPECT_EQ(DrawingState.StatusLeft, "");
    EXPECT_EQ(DrawingState.StatusRight, kFirstPrompt);
    EXPECT_EQ(DrawingState.Title, "Eichung des Spektrums");
    // With the old lines at 20 and 60 a wavelength would appear here; that the prompt stays shows
    // they are gone.
    tick(30, 0);
    tick(70, 0);
    EXPECT_EQ(DrawingState.StatusRight, kFirstPrompt);
    EXPECT_EQ(DrawingState.StatusLeft, " Wert1 =   500, Wert2 =   500 0");
    calibrateOn(70, 30);
    EXPECT_EQ(LineX1, 30);
    EXPECT_EQ(LineX2, 70);
}

} // namespace
