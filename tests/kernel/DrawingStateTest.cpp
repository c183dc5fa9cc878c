/*
 * Checks the kernel's start values, its derivation of the program name from a path, the clearing
 * of the screen and the size of the graph area. The kernel keeps its state in the global
 * DrawingState, so a test first writes fields there, then calls one kernel function and reads the
 * fields or the pixels back. Tests that need a surface or a window take both from KernelFixture,
 * which also resets the globals; the start value test runs without it and cleans up itself.
 */
#include "KernelFixture.h"

#include <gtest/gtest.h>

#include <string>

using platform::makeRgb;

namespace {

struct NameCase {
    const char* name;
    std::string path;
    std::string programName;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) {
    return out << c.name;
}

class ProgramNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ProgramNameTest, IsTheExecutablesBaseNameWithoutItsExtension) {
    EXPECT_EQ(ProgramNameFromPath(GetParam().path), GetParam().programName);
}

// Only the last dot of the last path part starts an extension: Messung.neu.exe loses .exe alone,
// and the dot in Kurs.2000 cuts nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramNameTest,
    testing::Values(NameCase{"windows", "C:\\Kurs\\Messung.exe", "Messung"},
                    NameCase{"dotsInFolderAndName", "C:\\Kurs.2000\\Messung.neu.exe",
                             "Messung.neu"},
                    NameCase{"dotInFolderOnly", "C:\\Kurs.2000\\Messung", "Messung"},
                    NameCase{"linux", "/usr/bin/spektrum", "spektrum"},
                    NameCase{"linuxDotInFolder", "/opt/kurs.2000/spektrum", "spektrum"},
                    NameCase{"noFolder", "Messung.exe", "Messung"},
                    NameCase{"nameOnly", "spektrum", "spektrum"}),
    [](const auto& info) { return info.param.name; });

void someHook() {}

// Each field starts with a value other than the expected one, so a field that KernelInitialize
// skipped would show. White is 9 to prove that BarOutline and TextBackground are read from that
// slot.
TEST(KernelInitialize, SetsTheStartValues) {
    DrawingState = DrawingStateRecord{};
    DrawingState.HorzAlign = 2;
    DrawingState.VertAlign = 1;
    DrawingState.ColorMode = false;
    DrawingState.BarColor = makeRgb(1, 2, 3);
    DrawingState.BarPenStyle = platform::PenStyle::Clear;
    DrawingState.ColorSlots.White = 9;
    DrawingState.Title = "alt";
    DrawingState.InfoText = "alt";
    DrawingState.StatusLeft = "alt";
    DrawingState.StatusRight = "alt";
    DrawingState.StartProc = someHook;

    KernelInitialize("C:\\Kurs\\Messung.exe");

    EXPECT_EQ(DrawingState.HorzAlign, 0);
    EXPECT_EQ(DrawingState.VertAlign, 0);
    EXPECT_TRUE(DrawingState.ColorMode);
    EXPECT_EQ(DrawingState.BarColor, platform::kWhite);
    EXPECT_EQ(DrawingState.BarPenStyle, platform::PenStyle::Solid);
    EXPECT_EQ(DrawingState.BarOutline, 9);
    EXPECT_EQ(DrawingState.TextBackground, 9);
    EXPECT_EQ(DrawingState.ProgramName, "Messung");
    EXPECT_TRUE(DrawingState.Title.empty());
    EXPECT_TRUE(DrawingState.InfoText.empty());
    EXPECT_TRUE(DrawingState.StatusLeft.empty());
    EXPECT_TRUE(DrawingState.StatusRight.empty());
    EXPECT_EQ(DrawingState.StartProc, someHook) << "the hooks belong to the window module";
    // No fixture resets the global here, so without this line someHook would stay in DrawingState
    // for later tests.
    DrawingState = DrawingStateRecord{};
}

class ClearScreenTest : public KernelFixture {};

TEST_F(ClearScreenTest, FillsExactlyTheScreenInTheWindowBackground) {
    window.background = makeRgb(250, 240, 230);
    canvas().setBrushColor(makeRgb(9, 9, 9));
    // The whole 200 × 120 surface gets a third colour, so that painting beyond the 150 × 90 screen
    // cannot go unnoticed.
    canvas().fillRect({0, 0, 200, 120});
    DrawingState.ScreenWidth = 150;
    DrawingState.ScreenHeight = 90;

    ClearScreen();

    EXPECT_EQ(pixelsOfColor(canvas(), makeRgb(250, 240, 230)), pointsOf({0, 0, 150, 90}));
    EXPECT_EQ(pixelsNotOfColor(canvas(), makeRgb(9, 9, 9)), pointsOf({0, 0, 150, 90}));
}

TEST_F(ClearScreenTest, EmptiesTitleAndRestoresBrushAndPenStyle) {
    DrawingState.ScreenWidth = 200;
    DrawingState.ScreenHeight = 120;
    DrawingState.Title = "Messung 1";
    canvas().setBrushColor(makeRgb(255, 0, 0));
    canvas().setPenStyle(platform::PenStyle::Clear);
    canvas().setPenColor(makeRgb(0, 0, 255));

    ClearScreen();

    EXPECT_TRUE(DrawingState.Title.empty());
    EXPECT_EQ(canvas().brushColor(), makeRgb(255, 0, 0));
    EXPECT_EQ(canvas().penStyle(), platform::PenStyle::Clear);
    EXPECT_EQ(canvas().penColor(), makeRgb(0, 0, 255));
    EXPECT_EQ(colorsIn(canvas(), {0, 0, 200, 120}), std::set<platform::Rgb>{platform::kWhite});
}

class GraphSizeTest : public KernelFixture {};

TEST_F(GraphSizeTest, IsTheClientAreaAboveTheStatusBar) {
    window.width = 1024;
    window.height = 600;
    window.statusBar = 22;
    EXPECT_EQ(GraphWidth(), 1024);
    // 600 - 22 = 578.
    EXPECT_EQ(GraphHeight(), 578);
}

TEST_F(GraphSizeTest, IsEmptyWithoutAWindow) {
    SetMainWindowMetrics(nullptr);
    EXPECT_EQ(GraphWidth(), 0);
    EXPECT_EQ(GraphHeight(), 0);
}

} // namespace
