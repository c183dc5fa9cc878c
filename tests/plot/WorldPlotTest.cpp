/*
 * Checks the mapping of world coordinates to pixels and the line drawing built on a current plot
 * position. The windows, the scales, the position and the drawing state are globals, so the
 * fixtures reset them before each test. SetPixelWindow comes first, then SetWorldWindow, which
 * derives the scales from both windows; MapX and MapY then use those scales with the windows' left
 * and top edges. The drawing tests point the global drawing state at a small bitmap and inspect
 * its pixels.
 */
#include "plot/WorldPlot.h"

#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// Also the result expected for a coordinate too large for a pixel number, whichever its sign.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

void resetWorldPlot() {
    PlotX = 0;
    PlotY = 0;
    PixelWindow = {};
    WorldWindow = {};
    ScaleX = 0.0;
    ScaleY = 0.0;
}

enum class Axis { X, Y };

// One row of the mapping table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct MappingCase {
    const char* name;
    PixelWindowRecord pixels;
    WorldWindowRecord world;
    Axis axis;
    double value;
    std::int32_t expected;
};

std::ostream& operator<<(std::ostream& out, const MappingCase& mapping) {
    return out << mapping.name;
}

class WorldPlotMapping : public testing::TestWithParam<MappingCase> {
  protected:
    void SetUp() override { resetWorldPlot(); }
};

TEST_P(WorldPlotMapping, MapsWorldValueToPixel) {
    const MappingCase& mapping = GetParam();
    // The pixel window has to be set before the world window, because the scales are computed when
    // the latter is set. Note the differing order of arguments: top before bottom here, bottom
    // before top in the world window.
    SetPixelWindow(mapping.pixels.PixelLeft, mapping.pixels.PixelRight, mapping.pixels.PixelTop,
                   mapping.pixels.PixelBottom);
    SetWorldWindow(mapping.world.WorldLeft, mapping.world.WorldRight, mapping.world.WorldBottom,
                   mapping.world.WorldTop);
    const std::int32_t pixel = mapping.axis == Axis::X ? MapX(mapping.value) : MapY(mapping.value);
    EXPECT_EQ(pixel, mapping.expected);
    // A whole profile's values (whole numbers) are mapped as one by one.
    const auto whole = static_cast<std::int32_t>(mapping.value);
    if (mapping.axis == Axis::Y && whole == mapping.value) {
        // The different value in the middle shows that each element is mapped by itself. For the
        // case "middle", 50, 51, 50 give the rows 135, 133, 135.
        const std::array<std::int32_t, 3> values = {whole, whole + 1, whole};
        std::array<std::int32_t, 3> rows{};
        MapYEach(values, rows);
        EXPECT_EQ(rows, (std::array<std::int32_t, 3>{pixel, MapY(whole + 1), pixel}));
    }
}

// With kBandWorld this gives 99 / 99 = 1 pixel per unit across and 210 / 100 = 2.1 down, so y = 50
// lands on 30 + 50 * 2.1 = 135.
constexpr PixelWindowRecord kBand{0, 99, 30, 240};
// The top lies below the bottom on the screen, which makes the vertical scale negative: (240 -
// 470) / 100 = -2.3.
constexpr PixelWindowRecord kMirroredBand{0, 99, 470, 240};
constexpr PixelWindowRecord kUnitPixels{0, 10, 0, 10};
constexpr WorldWindowRecord kBandWorld{0.0, 99.0, 0.0, 100.0};
constexpr WorldWindowRecord kUnitWorld{0.0, 10.0, 0.0, 10.0};

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4. Results of magnitude 2147483647 or
// more before rounding give kMaxInt, even negative ones, while -2147483646.9 is still inside and
// rounds to -kMaxInt. A value outside the world window is mapped on, not clipped: y = 200 gives 30
// - 100 * 2.1 = -180. A pixel window of no width has scale 0 and puts every x on its left edge.
INSTANTIATE_TEST_SUITE_P(
    Windows, WorldPlotMapping,
    testing::Values(MappingCase{"leftEdge", kBand, kBandWorld, Axis::X, 0.0, 0},
                    MappingCase{"rightEdge", kBand, kBandWorld, Axis::X, 99.0, 99},
                    MappingCase{"topOnPixelTop", kBand, kBandWorld, Axis::Y, 100.0, 30},
                    MappingCase{"bottomOnPixelBottom", kBand, kBandWorld, Axis::Y, 0.0, 240},
                    MappingCase{"middle", kBand, kBandWorld, Axis::Y, 50.0, 135},
                    MappingCase{"aboveWorldNotClipped", kBand, kBandWorld, Axis::Y, 200.0, -180},
                    MappingCase{"mirroredTop", kMirroredBand, kBandWorld, Axis::Y, 100.0, 470},
                    MappingCase{"mirroredBottom", kMirroredBand, kBandWorld, Axis::Y, 0.0, 240},
                    MappingCase{"halfDownToEven", kUnitPixels, kUnitWorld, Axis::X, 2.5, 2},
                    MappingCase{"halfUpToEven", kUnitPixels, kUnitWorld, Axis::X, 3.5, 4},
                    MappingCase{"negativeHalfToEven", kUnitPixels, kUnitWorld, Axis::X, -2.5, -2},
                    MappingCase{"yHalfToEven", kUnitPixels, kUnitWorld, Axis::Y, 7.5, 2},
                    MappingCase{"hugePositive", kUnitPixels, kUnitWorld, Axis::X, 3e9, kMaxInt},
                    MappingCase{"hugeNegative", kUnitPixels, kUnitWorld, Axis::X, -3e9, kMaxInt},
                    MappingCase{"negativeLimitExactly", kUnitPixels, kUnitWorld, Axis::X,
                                -2147483647.0, kMaxInt},
                    MappingCase{"justInsideNegativeLimit", kUnitPixels, kUnitWorld, Axis::X,
                                -2147483646.9, -kMaxInt},
                    MappingCase{"justInsidePositiveLimit", kUnitPixels, kUnitWorld, Axis::X,
                                2147483646.9, kMaxInt},
                    MappingCase{"hugeRow", kUnitPixels, kUnitWorld, Axis::Y, 3e9, kMaxInt},
                    MappingCase{
                        "zeroWidthPixelWindow", {5, 5, 0, 10}, kUnitWorld, Axis::X, 8.0, 5}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

class WorldPlotState : public testing::Test {
  protected:
    void SetUp() override { resetWorldPlot(); }
};

// With both scales at 0 and the windows at 0, the value has no influence on the pixel.
TEST_F(WorldPlotState, UntouchedModuleMapsEverythingToZero) {
    EXPECT_EQ(MapX(123.0), 0);
    EXPECT_EQ(MapY(-45.0), 0);
}

TEST_F(WorldPlotState, LaterPixelWindowMovesOriginButKeepsScale) {
    SetPixelWindow(0, 99, 30, 240);
    SetWorldWindow(0.0, 99.0, 0.0, 100.0);
    // Only the left and top edges of this window take effect. The scales stay at 1.0 and 2.1, so x
    // = 99 gives 10 + 99 = 109, and y = 0 gives 0 + 100 * 2.1 = 210 rather than the new bottom,
    // 1000.
    SetPixelWindow(10, 309, 0, 1000);
    EXPECT_EQ(MapX(0.0), 10);
    EXPECT_EQ(MapX(99.0), 109);
    EXPECT_EQ(MapY(0.0), 210);
    EXPECT_DOUBLE_EQ(ScaleX, 1.0);
    EXPECT_DOUBLE_EQ(ScaleY, 2.1);
}

TEST_F(WorldPlotState, EqualXBoundsRaiseAndKeepBothScales) {
    SetPixelWindow(0, 99, 30, 240);
    SetWorldWindow(0.0, 99.0, 0.0, 100.0);
    // The new bounds are stored before the division is checked, so after the error the window
    // holds them while the scales are still those of the previous one.
    EXPECT_THROW(SetWorldWindow(0.0, 0.0, 1.0, 2.0), platform::DivisionError);
    EXPECT_DOUBLE_EQ(ScaleX, 1.0);
    EXPECT_DOUBLE_EQ(ScaleY, 2.1);
    EXPECT_EQ(WorldWindow.WorldLeft, 0.0);
    EXPECT_EQ(WorldWindow.WorldRight, 0.0);
    EXPECT_EQ(WorldWindow.WorldBottom, 1.0);
    EXPECT_EQ(WorldWindow.WorldTop, 2.0);
}

TEST_F(WorldPlotState, EqualYBoundsRaiseAfterTakingNewXScale) {
    SetPixelWindow(0, 99, 30, 240);
    SetWorldWindow(0.0, 99.0, 0.0, 100.0);
    SetPixelWindow(0, 198, 30, 240);
    // The x scale is taken over before the y bounds are checked: 198 / 99 = 2 is already in place
    // when the error comes, and only the y scale keeps its old value.
    EXPECT_THROW(SetWorldWindow(0.0, 99.0, 7.0, 7.0), platform::DivisionError);
    EXPECT_DOUBLE_EQ(ScaleX, 2.0);
    EXPECT_DOUBLE_EQ(ScaleY, 2.1);
    EXPECT_EQ(WorldWindow.WorldBottom, 7.0);
    EXPECT_EQ(WorldWindow.WorldTop, 7.0);
}

TEST_F(WorldPlotState, ScaleThatWouldBeInfiniteIsRefused) {
    SetPixelWindow(0, 1000, 0, 10);
    SetWorldWindow(0.0, 10.0, 0.0, 10.0);
    // The width is not zero, but 1000 / 1e-320 exceeds the range of a double. Testing the bounds
    // for equality alone would let this through, and the NaN below as well, since NaN equals
    // nothing.
    EXPECT_THROW(SetWorldWindow(0.0, 1e-320, 0.0, 10.0), platform::DivisionError);
    EXPECT_THROW(SetWorldWindow(0.0, 10.0, 0.0, std::numeric_limits<double>::quiet_NaN()),
                 platform::DivisionError);
    EXPECT_DOUBLE_EQ(ScaleX, 100.0);
    EXPECT_DOUBLE_EQ(ScaleY, 1.0);
}

TEST_F(WorldPlotState, DivisionErrorCarriesGermanText) {
    try {
        SetWorldWindow(3.0, 3.0, 0.0, 1.0);
        FAIL() << "no error raised";
    } catch (const platform::DivisionError& error) {
        EXPECT_STREQ(error.what(), "Division durch null: Die beiden x-Grenzen des Weltfensters "
                                   "sind gleich.");
    }
}

class WorldPlotDrawing : public testing::Test {
  protected:
    static constexpr platform::Rgb kInk = platform::makeRgb(200, 10, 30);

    // Palette entry 7 gets the ink colour because the tests pass 7 as the colour of their lines.
    void SetUp() override {
        resetWorldPlot();
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &bitmap.canvas();
        DrawingState.Palette[7] = kInk;
    }
    // The global state outlives the fixture, so it must not keep a pointer to the canvas of a
    // bitmap about to be destroyed.
    void TearDown() override { DrawingState = DrawingStateRecord{}; }

    bool inked(int x, int y) const { return bitmap.canvas().pixel(x, y) == kInk; }

    platform::Bitmap bitmap{30, 30, platform::Bitmap::Format::Color32};
};

TEST_F(WorldPlotDrawing, LineToDrawsConnectedSegmentsWithoutFinalPoint) {
    PlotMoveTo(5, 5);
    PlotLineTo(10, 5, 7);
    // The first segment leaves out its end point (10, 5); this one starts there and fills it in.
    // Its own end point (10, 20) stays blank because no segment follows.
    PlotLineTo(10, 20, 7);
    for (int x = 5; x <= 10; ++x) {
        EXPECT_TRUE(inked(x, 5)) << x;
    }
    for (int y = 6; y < 20; ++y) {
        EXPECT_TRUE(inked(10, y)) << y;
    }
    EXPECT_FALSE(inked(10, 20));
    EXPECT_FALSE(inked(4, 5));
    EXPECT_FALSE(inked(11, 5));
    EXPECT_EQ(PlotX, 10);
    EXPECT_EQ(PlotY, 20);
}

TEST_F(WorldPlotDrawing, PolylineDrawsWhatMoveAndLinesDrawAndEndsOnItsLastPoint) {
    // The last point lies outside the 30 by 30 bitmap, so the lines are cut at its edge while the
    // plot position must still take the full coordinates.
    const std::vector<platform::Point> points = {{2, 3}, {9, 3}, {9, 17}, {25, 28}, {-4, 40}};
    PlotMoveTo(points[0].x, points[0].y);
    for (std::size_t index = 1; index < points.size(); ++index) {
        PlotLineTo(points[index].x, points[index].y, 7);
    }
    // A deep copy, since the same bitmap is drawn on again below.
    const QImage oneByOne = bitmap.image().copy();
    // Without wiping the first drawing, the comparison would pass even if PlotPolyline drew
    // nothing.
    bitmap.canvas().fillRect({0, 0, 30, 30});
    // Moves the position away from the first point, so that the polyline has to start from its own
    // points and not from where the last line ended.
    PlotMoveTo(0, 0);
    PlotPolyline(points, 7);
    EXPECT_TRUE(bitmap.image() == oneByOne);
    EXPECT_EQ(PlotX, -4);
    EXPECT_EQ(PlotY, 40);
}

TEST_F(WorldPlotDrawing, FirstLineWithoutMoveStartsAtOrigin) {
    // The reset in SetUp leaves the plot position at (0, 0), so this draws rows 0 to 3 and leaves
    // out the end point.
    PlotLineTo(0, 4, 7);
    for (int y = 0; y < 4; ++y) {
        EXPECT_TRUE(inked(0, y)) << y;
    }
    EXPECT_FALSE(inked(0, 4));
}

TEST_F(WorldPlotDrawing, MoveToDrawsNothing) {
    PlotMoveTo(3, 3);
    PlotMoveTo(12, 12);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(bitmap.canvas().pixel(x, y), platform::kWhite) << x << "," << y;
        }
    }
}

} // namespace
