/*
 * Checks drawing on a canvas by reading its pixels back and comparing them with a computed set,
 * with a second surface drawn in another way, or with a geometric rule. The helpers turn a surface
 * into sets of points or colours, so a comparison covers shape and position and not the order of
 * painting. Lines, rectangles, text, copies, paths and decoded pictures are tried inside the
 * surface, across its edges and off it, partly with coordinates near the limits of int. Several
 * tests repeat the drawing on a monochrome surface or count the change notices it sends. New
 * bitmaps start white, which many expectations rely on.
 */
#include "platform/Canvas.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QList>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using platform::Bitmap;
using platform::Canvas;
using platform::makeRgb;
using platform::PenStyle;
using platform::Rect;
using platform::Rgb;

namespace {

// The marker colours differ from white, the colour of a new surface, so a pixel that has one of
// them was painted by the test.
constexpr Rgb kRed = makeRgb(255, 0, 0);
constexpr Rgb kBlue = makeRgb(0, 0, 255);
constexpr Rgb kYellow = makeRgb(255, 255, 0);

using Point = std::pair<int, int>;

// Scans the entire surface for exact matches. A pixel blended towards the background is not
// counted, and a pixel painted twice appears once.
std::set<Point> pixelsOfColor(const Canvas& canvas, Rgb color) {
    std::set<Point> points;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) == color) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

// Right and bottom are left out, as in the canvas's own rectangles. If the rectangle reaches
// beyond the surface, kInvalidColor joins the set and makes a comparison with real colours fail.
std::set<Rgb> colorsIn(const Canvas& canvas, const Rect& rect) {
    std::set<Rgb> colors;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            colors.insert(canvas.pixel(x, y));
        }
    }
    return colors;
}

// Gives an empty set for an empty or inverted rectangle, because the loops do not run. The
// expected result "nothing painted" can therefore be written as {0, 0, 0, 0}.
std::set<Point> pointsOf(const Rect& rect) {
    std::set<Point> points;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            points.insert({x, y});
        }
    }
    return points;
}

// A distinct colour for every pixel, so that a copy shows where each pixel came from.
void paintPattern(Canvas& canvas) {
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // Red alone gives the column and green the row. The values stay within 0 to 255 up to
            // x = 36 and y = 23; the surfaces painted here are at most 16 × 16.
            canvas.setPixel(x, y, makeRgb(x * 7, y * 11, (x + y) * 3));
        }
    }
}

// Sets the colour but not the pen style, so a style chosen before the call still applies. The
// colour stays set on the canvas afterwards.
void drawLine(Canvas& canvas, int x1, int y1, int x2, int y2, Rgb color = kRed) {
    canvas.setPenColor(color);
    canvas.polyline(x1, y1, x2, y2);
}

// A line from (x1, y1) to (x2, y2). The direction matters, since the start is painted and the end
// is not.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
};

std::ostream& operator<<(std::ostream& out, const LineCase& line) {
    return out << line.name;
}

class PolylineTest : public testing::TestWithParam<LineCase> {
  protected:
    // Large enough for the cases below, whose coordinates reach 39, so nothing is clipped in this
    // test.
    Bitmap bitmap{40, 40, Bitmap::Format::Color32};
};

// Every line on the surface: one pixel for each step along its longer axis, from the start
// point up to the end point, which stays unpainted, each pixel at most half a pixel from the
// ideal line.
TEST_P(PolylineTest, PaintsOnePixelPerStepAndLeavesOutTheEndPoint) {
    const LineCase line = GetParam();
    drawLine(bitmap.canvas(), line.x1, line.y1, line.x2, line.y2);

    const std::set<Point> painted = pixelsOfColor(bitmap.canvas(), kRed);
    const int dx = line.x2 - line.x1;
    const int dy = line.y2 - line.y1;
    // A line at exactly 45 degrees counts as running along x. This choice also keeps the divisor
    // below from being zero: dx is used only when it is at least as long as dy, and the cases
    // contain no line of zero length.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = xMajor ? std::abs(dx) : std::abs(dy);
    // From (0, 0) to (37, 9) there are 37 steps and so 37 pixels, at x = 0 to 36.
    EXPECT_EQ(painted.size(), static_cast<std::size_t>(steps));
    EXPECT_TRUE(painted.count({line.x1, line.y1})) << "start point";
    EXPECT_FALSE(painted.count({line.x2, line.y2})) << "end point";
    std::set<int> majorPositions;
    for (const auto& [x, y] : painted) {
        const int major = xMajor ? x : y;
        majorPositions.insert(major);
        // t is the share of the way covered along the longer axis. It must reach 0 but stay below
        // 1, which keeps pixels before the start and at or beyond the end out.
        const double t = xMajor ? double(x - line.x1) / dx : double(y - line.y1) / dy;
        EXPECT_GE(t, 0.0) << x << "," << y;
        EXPECT_LT(t, 1.0) << x << "," << y;
        // For the shallow case at x = 20, t is 20/37 and the ideal y is about 4.86, so only y = 5
        // lies within half a pixel.
        const double idealMinor = xMajor ? line.y1 + t * dy : line.x1 + t * dx;
        EXPECT_LE(std::abs((xMajor ? y : x) - idealMinor), 0.5) << x << "," << y;
    }
    // Together with the pixel count and the range of t, this shows that no step is skipped: as
    // many different positions as steps leave no gap.
    EXPECT_EQ(majorPositions.size(), painted.size()) << "two pixels in one step";
}

// Both axes, the diagonals and slopes in between appear; several lines come again with their ends
// swapped, because stepping down is a path of its own and rounding depends on the start.
INSTANTIATE_TEST_SUITE_P(
    Directions, PolylineTest,
    testing::Values(LineCase{"right", 2, 5, 30, 5}, LineCase{"left", 30, 5, 2, 5},
                    LineCase{"down", 7, 1, 7, 33}, LineCase{"up", 7, 33, 7, 1},
                    LineCase{"diagonalDownRight", 1, 1, 21, 21},
                    LineCase{"diagonalUpLeft", 21, 21, 1, 1},
                    LineCase{"diagonalDownLeft", 30, 2, 10, 22}, LineCase{"shallow", 0, 0, 37, 9},
                    LineCase{"shallowReversed", 37, 9, 0, 0}, LineCase{"steep", 3, 0, 12, 39},
                    LineCase{"steepReversed", 12, 39, 3, 0}, LineCase{"singleStep", 5, 5, 6, 5}),
    [](const auto& info) { return info.param.name; });

// Start and end are the same point here, and the rule that the end stays unpainted wins.
TEST(Canvas, LineOfZeroLengthPaintsNothing) {
    Bitmap bitmap(10, 10, Bitmap::Format::Color32);
    drawLine(bitmap.canvas(), 4, 4, 4, 4);
    EXPECT_TRUE(pixelsOfColor(bitmap.canvas(), kRed).empty());
}

// The red pen colour is set after the style, so this also shows that choosing a colour does not
// bring a clear pen back.
TEST(Canvas, ClearPenDrawsNothing) {
    Bitmap bitmap(10, 10, Bitmap::Format::Color32);
    bitmap.canvas().setPenStyle(PenStyle::Clear);
    drawLine(bitmap.canvas(), 0, 0, 9, 7);
    EXPECT_TRUE(pixelsOfColor(bitmap.canvas(), kRed).empty());
}

// From (0, 0) to (4, 2) the ideal y is 0.5 at x = 1 and 1.5 at x = 3, and both go up, to 1 and 2.
// From (4, 2) back to (0, 0) the same halves go down, to 0 and 1. The two directions therefore
// paint different pixels, and swapping the ends of a line to simplify drawing would change the
// result.
TEST(Canvas, LineRoundsExactHalvesAwayFromItsStart) {
    Bitmap forwards(10, 10, Bitmap::Format::Color32);
    drawLine(forwards.canvas(), 0, 0, 4, 2);
    EXPECT_EQ(pixelsOfColor(forwards.canvas(), kRed),
              (std::set<Point>{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
    Bitmap backwards(10, 10, Bitmap::Format::Color32);
    drawLine(backwards.canvas(), 4, 2, 0, 0);
    EXPECT_EQ(pixelsOfColor(backwards.canvas(), kRed),
              (std::set<Point>{{4, 2}, {3, 1}, {2, 1}, {1, 0}}));
}

// A line that starts or ends far off the surface paints on it exactly what the same line
// paints on a surface big enough to hold it whole.
struct OffsetLineCase {
    const char* name;
    int x1, y1, x2, y2;
};

std::ostream& operator<<(std::ostream& out, const OffsetLineCase& line) {
    return out << line.name;
}

// Needs no shared bitmap, since each case makes a small surface and a big one of its own.
class ClippedLineTest : public testing::TestWithParam<OffsetLineCase> {};

TEST_P(ClippedLineTest, PaintsWhatTheUnclippedLinePaints) {
    const OffsetLineCase line = GetParam();
    // Must exceed the distance by which a case leaves the surface. The coordinates lie between
    // -950 and 990, so after the shift they lie between 50 and 1990, within 2030 × 2020.
    constexpr int kMargin = 1000;
    Bitmap small(30, 20, Bitmap::Format::Color32);
    Bitmap big(30 + 2 * kMargin, 20 + 2 * kMargin, Bitmap::Format::Color32);
    drawLine(small.canvas(), line.x1, line.y1, line.x2, line.y2);
    drawLine(big.canvas(), line.x1 + kMargin, line.y1 + kMargin, line.x2 + kMargin,
             line.y2 + kMargin);

    std::set<Point> expected;
    // Only the window of the big surface that corresponds to the small one is compared, moved back
    // by the margin.
    for (const auto& [x, y] : pointsOf({0, 0, 30, 20})) {
        if (big.canvas().pixel(x + kMargin, y + kMargin) == kRed) {
            expected.insert({x, y});
        }
    }
    // Without this check a case that misses the surface would pass by comparing two empty sets.
    ASSERT_FALSE(expected.empty()) << "the case should cross the surface";
    EXPECT_EQ(pixelsOfColor(small.canvas(), kRed), expected);
}

// The cases leave the surface at the start, at the end or at both. Clipping must keep the rounding
// of the full line: restarting from the point where the line enters the surface could shift pixels
// by one.
INSTANTIATE_TEST_SUITE_P(Offsets, ClippedLineTest,
                         testing::Values(OffsetLineCase{"fromLeft", -900, 3, 25, 17},
                                         OffsetLineCase{"toRight", 4, 2, 950, 19},
                                         OffsetLineCase{"fromAbove", 12, -700, 20, 15},
                                         OffsetLineCase{"toBelow", 20, 5, -3, 990},
                                         OffsetLineCase{"throughBothSides", -800, -300, 830, 310},
                                         OffsetLineCase{"steepThrough", 40, -950, -10, 990}),
                         [](const auto& info) { return info.param.name; });

// The end lies at the largest int, so one more step past it would overflow. Only rows 0 to 19 of
// column 0 are on the surface.
TEST(Canvas, LineTowardsTheLargestCoordinatePaintsItsColumnOnTheSurface) {
    Bitmap bitmap(20, 20, Bitmap::Format::Color32);
    drawLine(bitmap.canvas(), 0, 0, 0, 2147483647);
    EXPECT_EQ(pixelsOfColor(bitmap.canvas(), kRed), pointsOf({0, 0, 1, 20}));
}

TEST(Canvas, LineFromFarOutsideCrossesTheSurfaceOnePixelPerColumn) {
    Bitmap bitmap(20, 20, Bitmap::Format::Color32);
    // The distance in x is 4,000,000,000, more than an int holds, so the expected line is worked
    // out in long long and double.
    const long long x1 = -2000000000, y1 = 5, x2 = 2000000000, y2 = 15;
    drawLine(bitmap.canvas(), int(x1), int(y1), int(x2), int(y2));

    const std::set<Point> painted = pixelsOfColor(bitmap.canvas(), kRed);
    ASSERT_EQ(painted.size(), 20u);
    for (const auto& [x, y] : painted) {
        // The line rises 10 over that distance and passes y = 10 at x = 0, so across these 20
        // columns the ideal stays practically at 10.
        const double idealY = y1 + double(x - x1) * double(y2 - y1) / double(x2 - x1);
        EXPECT_LE(std::abs(y - idealY), 0.5) << x << "," << y;
    }
}

TEST(Canvas, LineWhollyOffTheSurfacePaintsNothing) {
    Bitmap bitmap(20, 20, Bitmap::Format::Color32);
    // This line climbs from row -5 only to row -1, so it spans all columns without touching row 0.
    drawLine(bitmap.canvas(), -2000000000, -5, 2000000000, -1);
    // Runs along x + y = -1, just past the top-left corner.
    drawLine(bitmap.canvas(), 2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647);
    EXPECT_TRUE(pixelsOfColor(bitmap.canvas(), kRed).empty());
}

// `rect` is passed to the canvas as it stands, even inverted or far too large; `filled` is what
// must be left of it after clipping.
struct RectCase {
    const char* name;
    Rect rect;
    Rect filled; // what the fill covers on a 30 × 20 surface
};

std::ostream& operator<<(std::ostream& out, const RectCase& c) {
    return out << c.name;
}

class FillRectTest : public testing::TestWithParam<RectCase> {};

// Comparing the full set of blue pixels catches a missing edge as well as one pixel too many on
// the right or at the bottom.
TEST_P(FillRectTest, CoversLeftAndTopButNotRightAndBottom) {
    const RectCase c = GetParam();
    Bitmap bitmap(30, 20, Bitmap::Format::Color32);
    bitmap.canvas().setBrushColor(kBlue);
    bitmap.canvas().fillRect(c.rect);
    EXPECT_EQ(pixelsOfColor(bitmap.canvas(), kBlue), pointsOf(c.filled));
}

// In the huge case the width is 4,294,967,295, which an int cannot hold, so clipping has to come
// before any subtraction of the edges. The smallest int is written as -2147483647 - 1 because
// 2147483648 is no int literal.
INSTANTIATE_TEST_SUITE_P(
    Rects, FillRectTest,
    testing::Values(RectCase{"inside", {5, 6, 10, 9}, {5, 6, 10, 9}},
                    RectCase{"onePixel", {3, 3, 4, 4}, {3, 3, 4, 4}},
                    RectCase{"empty", {5, 5, 5, 9}, {0, 0, 0, 0}},
                    RectCase{"inverted", {10, 9, 5, 6}, {0, 0, 0, 0}},
                    RectCase{"cutTopLeft", {-5, -5, 3, 2}, {0, 0, 3, 2}},
                    RectCase{"cutBottomRight", {25, 15, 40, 30}, {25, 15, 30, 20}},
                    RectCase{"huge",
                             {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647},
                             {0, 0, 30, 20}},
                    RectCase{"offSurface", {31, 0, 40, 20}, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

// The frame takes the brush colour, not the pen's. The rectangle is 7 × 5 pixels and its inside 5
// × 3, so 35 - 15 = 20 pixels remain.
TEST(Canvas, FrameRectPaintsOnlyTheOutermostPixels) {
    Bitmap bitmap(30, 20, Bitmap::Format::Color32);
    bitmap.canvas().setBrushColor(kBlue);
    bitmap.canvas().frameRect({5, 6, 12, 11});

    std::set<Point> expected = pointsOf({5, 6, 12, 11});
    for (const Point& inner : pointsOf({6, 7, 11, 10})) {
        expected.erase(inner);
    }
    EXPECT_EQ(pixelsOfColor(bitmap.canvas(), kBlue), expected);
}

// The left and bottom edges lie off the surface. What remains is row 10 from x = 0 to 9 and column
// 9 down to row 19; no edge may appear along the border of the surface where the frame is cut.
TEST(Canvas, FrameRectIsClippedToTheSurface) {
    Bitmap bitmap(30, 20, Bitmap::Format::Color32);
    bitmap.canvas().setBrushColor(kBlue);
    bitmap.canvas().frameRect({-5, 10, 10, 40});
    std::set<Point> expected = pointsOf({0, 10, 10, 11});
    for (const Point& column : pointsOf({9, 10, 10, 20})) {
        expected.insert(column);
    }
    EXPECT_EQ(pixelsOfColor(bitmap.canvas(), kBlue), expected);
}

// Gives text tests a white surface with a blue font and a yellow brush, so that letters, cell and
// untouched background can be told apart by colour.
class CanvasText : public testing::Test {
  protected:
    void SetUp() override {
        canvas().font().name = "Courier New";
        // A negative height sets the size of the em, here 13 pixels, and not the height of the
        // line, which comes out larger.
        canvas().font().height = -13;
        canvas().font().color = kBlue;
        canvas().setBrushColor(kYellow);
    }
    Canvas& canvas() { return bitmap.canvas(); }

    Bitmap bitmap{80, 40, Bitmap::Format::Color32};
};

// "Courier New" is Liberation Mono here, which keeps Courier New's metrics: an advance of
// 0.6 em and a line of 1.133 em.
TEST_F(CanvasText, ExtentOfCourierNewAtThirteenPixels) {
    const platform::TextSize letter = canvas().textExtent("T");
    // 0.6 × 13 = 7.8 rounds to 8, and 1.133 × 13 = 14.7 rounds to 15.
    EXPECT_EQ(letter.width, 8);
    EXPECT_EQ(letter.height, 15);
    EXPECT_EQ(canvas().textExtent("TTTTT").width, 5 * letter.width);
    // In a monospaced font narrow and wide characters advance alike, so three of them take 24
    // pixels.
    EXPECT_EQ(canvas().textExtent("i.W").width, 3 * letter.width);
    EXPECT_EQ(canvas().textExtent("").width, 0);
}

// font() hands out a reference, so a change to a field reaches the canvas without a call it could
// react to. A measurement kept from an earlier font must therefore not be used again after name,
// height or the whole font has changed.
TEST_F(CanvasText, ExtentFollowsEveryChangeOfTheFont) {
    const platform::TextSize at13 = canvas().textExtent("TT");
    canvas().font().height = -26;
    // At 26 pixels one letter advances 15.6, rounded to 16, so two take 32 instead of 16.
    EXPECT_EQ(canvas().textExtent("TT").width, 2 * at13.width);
    const int monospaced = canvas().textExtent("ii").width;
    canvas().font().name = "Times New Roman";
    EXPECT_LT(canvas().textExtent("ii").width, monospaced);
    canvas().setFont(platform::Font{});
    canvas().font().height = -13;
    // The whole font is replaced by a default one, which at the same height must measure the same
    // as before.
    EXPECT_EQ(canvas().textExtent("TT").width, at13.width);
    // `at13` is the width of two letters, 16, so three letters are 3 × 16 / 2 = 24.
    EXPECT_EQ(canvas().textExtent("TTT").width, 3 * at13.width / 2);
}

TEST_F(CanvasText, TextOutFillsItsCellInTheBrushAndDrawsInTheFontColourOnly) {
    canvas().textOut(6, 9, "HgW");
    const platform::TextSize size = canvas().textExtent("HgW");
    const Rect cell{6, 9, 6 + size.width, 9 + size.height};

    // Exactly two colours may occur in the cell, so smoothed glyph edges, which would bring in
    // mixed colours, are ruled out.
    EXPECT_EQ(colorsIn(canvas(), cell), (std::set<Rgb>{kYellow, kBlue}));
    std::set<Point> outside = pointsOf({0, 0, 80, 40});
    for (const Point& inCell : pointsOf(cell)) {
        outside.erase(inCell);
    }
    // The remaining pixels of the surface must still be white: neither the fill nor a glyph may
    // leave the cell for this text.
    for (const auto& [x, y] : outside) {
        ASSERT_EQ(canvas().pixel(x, y), platform::kWhite) << x << "," << y;
    }
    // Drawing text uses the brush but must not change it.
    EXPECT_EQ(canvas().brushColor(), kYellow);
}

TEST_F(CanvasText, EmptyTextPaintsNothing) {
    canvas().textOut(6, 9, "");
    EXPECT_EQ(colorsIn(canvas(), {0, 0, 80, 40}), std::set<Rgb>{platform::kWhite});
}

// Two letters are 16 pixels wide, so from x = -4 columns 0 to 11 are visible; from y = 32 only 8
// of the 15 rows fit.
TEST_F(CanvasText, TextPartlyOffTheSurfaceIsCut) {
    canvas().textOut(-4, 32, "Wq");
    EXPECT_EQ(colorsIn(canvas(), {0, 32, 12, 40}), (std::set<Rgb>{kYellow, kBlue}));
    EXPECT_EQ(colorsIn(canvas(), {0, 0, 80, 32}), std::set<Rgb>{platform::kWhite});
}

// A text drawn again, from the glyph pixels kept of its earlier drawings, sets the pixels that
// drawing it afresh sets, wherever it lands and in whatever font, on either surface.
struct RedrawnTextCase {
    const char* name;
    const char* font;
    int height;
    bool bold;
    const char* text;
    int x;
    int y;
    // The surface kind is part of the case, since a monochrome surface has to reduce the font and
    // brush colours to black and white.
    Bitmap::Format format;
};

// GoogleTest uses this to show the case by its name in messages instead of dumping its bytes.
void PrintTo(const RedrawnTextCase& text, std::ostream* out) {
    *out << text.name;
}

class RedrawnTextTest : public testing::TestWithParam<RedrawnTextCase> {
  protected:
    // Both surfaces must get the same font and colours, or a difference in the pixels would say
    // nothing about redrawing.
    static void prepare(Canvas& canvas, const RedrawnTextCase& c) {
        canvas.font().name = c.font;
        canvas.font().height = c.height;
        canvas.font().bold = c.bold;
        canvas.font().color = kBlue;
        canvas.setBrushColor(kYellow);
    }
};

TEST_P(RedrawnTextTest, SetsThePixelsOfAFreshDrawing) {
    const RedrawnTextCase& c = GetParam();
    Bitmap fresh(60, 30, c.format);
    prepare(fresh.canvas(), c);
    fresh.canvas().textOut(c.x, c.y, c.text);

    Bitmap redrawn(60, 30, c.format);
    prepare(redrawn.canvas(), c);
    // A text is kept from its second drawing on.
    redrawn.canvas().textOut(3, 4, c.text);
    redrawn.canvas().textOut(3, 4, c.text);
    // Wipes the earlier drawings, so that only the third one can account for the pixels compared
    // below. The yellow brush has to be put back, since textOut fills the cell with it.
    redrawn.canvas().setBrushColor(platform::kWhite);
    redrawn.canvas().fillRect({0, 0, 60, 30});
    redrawn.canvas().setBrushColor(kYellow);
    int notices = 0;
    // Set only now, so that the count covers the last drawing alone. At least one notice is
    // expected in each case, even for the text that lies wholly off the surface.
    redrawn.canvas().setChangeNotifier([&] { ++notices; });
    redrawn.canvas().textOut(c.x, c.y, c.text);
    EXPECT_TRUE(redrawn.image() == fresh.image());
    EXPECT_GE(notices, 1);
}

// The positions cut the text on different sides of the 60 × 30 surface or miss it, as (70, 40)
// does. The bold serif case adds letters of varying width and umlauts, and the last case uses a
// monochrome surface.
INSTANTIATE_TEST_SUITE_P(
    Texts, RedrawnTextTest,
    testing::Values(RedrawnTextCase{"Label", "Courier New", -13, false, "randlin1.pic", 2, 5,
                                    Bitmap::Format::Color32},
                    RedrawnTextCase{"CutOnTheLeftAndAbove", "Courier New", -13, false, "Wgq", -5,
                                    -7, Bitmap::Format::Color32},
                    RedrawnTextCase{"CutOnTheRightAndBelow", "Courier New", -13, false, "Wgq", 50,
                                    22, Bitmap::Format::Color32},
                    RedrawnTextCase{"WhollyOff", "Courier New", -13, false, "Wgq", 70, 40,
                                    Bitmap::Format::Color32},
                    RedrawnTextCase{"BoldSerifWithUmlauts", "Times New Roman", -18, true,
                                    "Gr\u00FC\u00DFe \u00C4", 1, 3, Bitmap::Format::Color32},
                    RedrawnTextCase{"Monochrome", "MS Sans Serif", -11, false, "Linie 1", 4, 9,
                                    Bitmap::Format::Monochrome}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, CopyRectFromAnotherSurfaceKeepsPixelsExactly) {
    Bitmap source(10, 8, Bitmap::Format::Color32);
    paintPattern(source.canvas());
    Bitmap target(20, 20, Bitmap::Format::Color32);

    // The source block is 7 × 5 pixels, so it lands on columns 5 to 11 and rows 7 to 11.
    target.canvas().copyRect(5, 7, source.canvas(), {2, 1, 9, 6});

    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 12 && y >= 7 && y < 12;
            const Rgb expected =
                inside ? source.canvas().pixel(x - 5 + 2, y - 7 + 1) : platform::kWhite;
            ASSERT_EQ(target.canvas().pixel(x, y), expected) << x << "," << y;
        }
    }
}

// The block starts one pixel before the source and ends two beyond it. Source pixel (0, 0) lands
// on (4, 4), so only columns and rows 4 to 7 receive pixels; the remainder of the 7 × 7 target
// area stays blue instead of being filled.
TEST(Canvas, CopyRectLeavesPixelsBeyondTheSourceAsTheyWere) {
    Bitmap source(4, 4, Bitmap::Format::Color32);
    paintPattern(source.canvas());
    Bitmap target(10, 10, Bitmap::Format::Color32);
    target.canvas().setBrushColor(kBlue);
    target.canvas().fillRect({0, 0, 10, 10});

    target.canvas().copyRect(3, 3, source.canvas(), {-1, -1, 6, 6});

    const std::set<Point> copied = pointsOf({4, 4, 8, 8});
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const Rgb expected = copied.count({x, y}) ? source.canvas().pixel(x - 4, y - 4) : kBlue;
            ASSERT_EQ(target.canvas().pixel(x, y), expected) << x << "," << y;
        }
    }
}

struct ShiftCase {
    const char* name;
    // How far the block moves; negative values go left and up.
    int dx, dy;
};

std::ostream& operator<<(std::ostream& out, const ShiftCase& c) {
    return out << c.name;
}

class OverlappingCopyTest : public testing::TestWithParam<ShiftCase> {};

// Copying a block onto itself, shifted, must read each source pixel before it is covered.
TEST_P(OverlappingCopyTest, CopiesTheOriginalPixels) {
    const ShiftCase shift = GetParam();
    Bitmap bitmap(16, 16, Bitmap::Format::Color32);
    paintPattern(bitmap.canvas());
    // A second surface with the same pattern serves as reference, because the copy overwrites part
    // of the first one.
    Bitmap original(16, 16, Bitmap::Format::Color32);
    paintPattern(original.canvas());
    const Rect block{4, 4, 12, 12};

    // Source and target are the same canvas, and the shifts are smaller than the block, so the two
    // areas overlap.
    bitmap.canvas().copyRect(block.left + shift.dx, block.top + shift.dy, bitmap.canvas(), block);

    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int sx = x - shift.dx;
            const int sy = y - shift.dy;
            // Pixels that receive the shifted block come from (x - dx, y - dy); the others,
            // including the uncovered part of the old block, keep their value.
            const bool fromBlock =
                sx >= block.left && sx < block.right && sy >= block.top && sy < block.bottom;
            const Rgb expected =
                fromBlock ? original.canvas().pixel(sx, sy) : original.canvas().pixel(x, y);
            ASSERT_EQ(bitmap.canvas().pixel(x, y), expected) << x << "," << y;
        }
    }
}

// Shifts in opposite directions are needed: copying from the top left would spoil a move down and
// right, and copying from the bottom right a move up and left.
INSTANTIATE_TEST_SUITE_P(Shifts, OverlappingCopyTest,
                         testing::Values(ShiftCase{"downRight", 2, 1}, ShiftCase{"upLeft", -3, -2},
                                         ShiftCase{"right", 1, 0}, ShiftCase{"up", 0, -1}),
                         [](const auto& info) { return info.param.name; });

TEST(Canvas, PixelOutsideTheSurfaceIsInvalidAndSettingItChangesNothing) {
    Bitmap bitmap(5, 5, Bitmap::Format::Color32);
    bitmap.canvas().setPixel(-1, 2, kRed);
    // Column 5 is the first one beyond a surface five pixels wide, so an off-by-one in the bounds
    // check shows here.
    bitmap.canvas().setPixel(5, 2, kRed);
    EXPECT_EQ(bitmap.canvas().pixel(5, 0), Canvas::kInvalidColor);
    EXPECT_EQ(bitmap.canvas().pixel(0, -1), Canvas::kInvalidColor);
    EXPECT_EQ(colorsIn(bitmap.canvas(), {0, 0, 5, 5}), std::set<Rgb>{platform::kWhite});
}

// `color` is what the test draws with, and `shown` is the black or white it must read back.
struct ReductionCase {
    const char* name;
    Rgb color;
    Rgb shown;
};

std::ostream& operator<<(std::ostream& out, const ReductionCase& c) {
    return out << c.name;
}

class MonochromeCanvasTest : public testing::TestWithParam<ReductionCase> {
  protected:
    Bitmap bitmap{12, 12, Bitmap::Format::Monochrome};
};

TEST_P(MonochromeCanvasTest, SetPixelReportsBlackOrWhite) {
    bitmap.canvas().setPixel(3, 4, GetParam().color);
    EXPECT_EQ(bitmap.canvas().pixel(3, 4), GetParam().shown);
}

// Four kinds of drawing must agree on the reduction, in areas that do not overlap: a fill, a line
// and a copy from a coloured surface here, and setPixel in the test above.
TEST_P(MonochromeCanvasTest, FillLineAndCopyShowBlackOrWhite) {
    Canvas& canvas = bitmap.canvas();
    canvas.setBrushColor(GetParam().color);
    canvas.fillRect({0, 0, 4, 4});
    canvas.setPenColor(GetParam().color);
    // The end point is left out, so the line covers x = 0 to 9, just the rectangle checked below.
    canvas.polyline(0, 6, 10, 6);
    Bitmap colored(3, 3, Bitmap::Format::Color32);
    colored.canvas().setBrushColor(GetParam().color);
    colored.canvas().fillRect({0, 0, 3, 3});
    // The source holds the full colour, so the reduction has to happen during the copy.
    canvas.copyRect(8, 8, colored.canvas(), {0, 0, 3, 3});

    EXPECT_EQ(colorsIn(canvas, {0, 0, 4, 4}), std::set<Rgb>{GetParam().shown});
    EXPECT_EQ(colorsIn(canvas, {0, 6, 10, 7}), std::set<Rgb>{GetParam().shown});
    EXPECT_EQ(colorsIn(canvas, {8, 8, 11, 11}), std::set<Rgb>{GetParam().shown});
}

// Grays of 200 and 60 lie clearly on either side of the switch from white to black, so the cases
// do not pin down its exact place.
INSTANTIATE_TEST_SUITE_P(
    Colors, MonochromeCanvasTest,
    testing::Values(ReductionCase{"white", platform::kWhite, platform::kWhite},
                    ReductionCase{"black", platform::kBlack, platform::kBlack},
                    ReductionCase{"lightGray", makeRgb(200, 200, 200), platform::kWhite},
                    ReductionCase{"darkGray", makeRgb(60, 60, 60), platform::kBlack},
                    ReductionCase{"yellow", kYellow, platform::kWhite},
                    ReductionCase{"navy", makeRgb(0, 0, 128), platform::kBlack}),
    [](const auto& info) { return info.param.name; });

TEST(Canvas, TextOnAMonochromeSurfaceIsBlackAndWhite) {
    Bitmap bitmap(60, 30, Bitmap::Format::Monochrome);
    Canvas& canvas = bitmap.canvas();
    canvas.font().color = makeRgb(20, 20, 90);
    canvas.setBrushColor(makeRgb(230, 230, 160));
    canvas.textOut(2, 2, "Mg");
    const platform::TextSize size = canvas.textExtent("Mg");
    // Both colours must occur: the dark font has to become black and the light brush white, or the
    // text would vanish.
    EXPECT_EQ(colorsIn(canvas, {2, 2, 2 + size.width, 2 + size.height}),
              (std::set<Rgb>{platform::kWhite, platform::kBlack}));
}

// Accents, underscores and bars reach beyond the text cell in some fonts and sizes; on a
// monochrome surface those pixels too must be black or white.
TEST(Canvas, GlyphsBeyondTheCellOnAMonochromeSurfaceAreBlackAndWhite) {
    for (const int height : {-13, -16, -23, -40}) {
        Bitmap bitmap(300, 80, Bitmap::Format::Monochrome);
        Canvas& canvas = bitmap.canvas();
        canvas.font().height = height;
        // Neither the font colour nor the brush colour is black or white, so a pixel that escapes
        // the reduction is noticed wherever it lies on the surface.
        canvas.font().color = kRed;
        canvas.setBrushColor(kBlue);
        canvas.textOut(20, 10, "fj\u00C4\u00D6\u00DC\u00DF_|{}Wyg/\\");
        for (const Rgb color : colorsIn(canvas, {0, 0, 300, 80})) {
            EXPECT_TRUE(color == platform::kWhite || color == platform::kBlack)
                << "height " << height << ", colour " << std::hex << color;
        }
    }
}

TEST(Canvas, ChangeNotifierHearsOfDrawing) {
    Bitmap bitmap(10, 10, Bitmap::Format::Color32);
    int changes = 0;
    bitmap.canvas().setChangeNotifier([&changes] { ++changes; });
    bitmap.canvas().setPixel(1, 1, kRed);
    // Exactly one notice per drawing call is expected, however many pixels the call sets: 1 after
    // the pixel, 2 after the fill of nine pixels, 3 after the line.
    EXPECT_EQ(changes, 1);
    bitmap.canvas().fillRect({0, 0, 3, 3});
    EXPECT_EQ(changes, 2);
    drawLine(bitmap.canvas(), 0, 0, 5, 5);
    EXPECT_EQ(changes, 3);
}

// A whole path drawn at once gives the pixels of its lines and dots drawn one by one, with one
// change notice, on either surface, through zero-length steps and points off the surface.
struct PathCase {
    const char* name;
    // These are the canvas's own points, not the pairs that the sets in this file hold.
    std::vector<platform::Point> points;
};

void PrintTo(const PathCase& path, std::ostream* out) {
    *out << path.name;
}

class PathTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathTest, DrawnAtOnceGivesThePixelsOfItsPartsDrawnOneByOne) {
    const std::vector<platform::Point>& points = GetParam().points;
    // Each path is checked on both kinds of surface, with new bitmaps and a new count each time.
    for (const Bitmap::Format format : {Bitmap::Format::Color32, Bitmap::Format::Monochrome}) {
        Bitmap expected(16, 12, format);
        Bitmap drawn(16, 12, format);
        int notices = 0;
        drawn.canvas().setChangeNotifier([&] { ++notices; });
        expected.canvas().setPenColor(kBlue);
        drawn.canvas().setPenColor(kBlue);
        // Starting at 1 makes a path of no points or one point draw no line and avoids subtracting
        // from a size of zero.
        for (std::size_t index = 1; index < points.size(); ++index) {
            expected.canvas().polyline(points[index - 1].x, points[index - 1].y, points[index].x,
                                       points[index].y);
        }
        // The dots come after the lines on both surfaces, since they cover the line pixels at the
        // corners. They also paint the last point, which the lines leave out.
        for (const platform::Point& point : points) {
            expected.canvas().setPixel(point.x, point.y, kYellow);
        }
        drawn.canvas().polylineThrough(points);
        drawn.canvas().setPixels(points, kYellow);
        EXPECT_TRUE(drawn.image() == expected.image());
        // At most one notice for the lines and one for the dots; a path with nothing to paint may
        // send fewer.
        EXPECT_LE(notices, 2);
    }
}

// The first two points of Profile are equal, which gives a step of zero length. The third case
// crosses the 16 × 12 surface and turns around outside it.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    testing::Values(PathCase{"Profile", {{0, 5}, {0, 5}, {1, 9}, {2, 2}, {3, 11}, {4, 0}}},
                    PathCase{"BackwardsAndSteep", {{15, 0}, {3, 11}, {14, 1}, {2, 10}}},
                    PathCase{"InAndOutOfTheSurface", {{-20, 4}, {30, 7}, {8, -40}, {8, 50}}},
                    PathCase{"WhollyOff", {{-5, -5}, {-1, -9}, {40, -2}}},
                    PathCase{"OnePoint", {{3, 3}}}, PathCase{"None", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pen style governs lines only: setPixels must still paint both dots.
TEST(Canvas, PathWithAClearPenLeavesOnlyItsDots) {
    Bitmap bitmap(8, 8, Bitmap::Format::Color32);
    bitmap.canvas().setPenStyle(PenStyle::Clear);
    const std::vector<platform::Point> points = {{0, 0}, {7, 7}};
    bitmap.canvas().polylineThrough(points);
    EXPECT_TRUE(pixelsOfColor(bitmap.canvas(), platform::kBlack).empty());
    bitmap.canvas().setPixels(points, kRed);
    EXPECT_EQ(pixelsOfColor(bitmap.canvas(), kRed), (std::set<Point>{{0, 0}, {7, 7}}));
}

// A decoded picture drawn straight onto a surface gives the pixels of drawing it as a bitmap,
// for the colour tables a BMP file can bring (short, with alpha, none) and wherever it lands.
struct PictureCase {
    const char* name;
    // Colours for the 8-bit indices of the picture. It may be shorter than 256 entries or empty,
    // although the picture uses higher indices.
    QList<QRgb> colorTable;
    int x;
    int y;
};

void PrintTo(const PictureCase& picture, std::ostream* out) {
    *out << picture.name;
}

class DrawPictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(DrawPictureTest, GivesThePixelsOfTheBitmap) {
    const PictureCase& c = GetParam();
    QImage picture(29, 17, QImage::Format_Indexed8);
    picture.setColorTable(c.colorTable);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The indices spread over 0 to 255, so short tables are exceeded. Each row is reached
            // through scanLine because QImage pads rows to four bytes: 29 pixels occupy 32.
            picture.scanLine(y)[x] = static_cast<uchar>((x * 37 + y * 11) % 256);
        }
    }
    // As decoded, and as kept for drawing again: in the surface's own 32-bit colours.
    const QImage keptPicture = Bitmap::opaquePixels(picture);
    for (const Bitmap::Format format : {Bitmap::Format::Color32, Bitmap::Format::Monochrome}) {
        Bitmap expected(20, 12, format);
        // The reference takes the longer way: the picture becomes a bitmap first and is then
        // drawn.
        expected.canvas().draw(c.x, c.y, *Bitmap::fromImage(picture));
        // Both forms of the picture, indexed and already converted, must match that same
        // reference.
        for (const QImage* drawnPicture :
             std::initializer_list<const QImage*>{&picture, &keptPicture}) {
            Bitmap drawn(20, 12, format);
            int notices = 0;
            drawn.canvas().setChangeNotifier([&] { ++notices; });
            drawn.canvas().drawPicture(c.x, c.y, *drawnPicture);
            EXPECT_TRUE(drawn.image() == expected.image()) << drawnPicture->format();
            // A picture off the surface may send no notice, but none may send more than one.
            EXPECT_LE(notices, 1);
        }
    }
}

QList<QRgb> grayRamp(int size) {
    QList<QRgb> table;
    for (int index = 0; index < size; ++index) {
        // Red rises, green falls and blue rises at half the rate, so no two entries are equal and
        // swapped channels show: entry 200 is (200, 55, 100).
        table.append(qRgb(index, 255 - index, index / 2));
    }
    return table;
}

// At (15, 9) only 5 × 3 pixels of the 29 × 17 picture are visible. At (-29, -17) its last pixel
// falls on (-1, -1), just outside the corner, where an off-by-one in the clipping would paint
// something.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DrawPictureTest,
    testing::Values(PictureCase{"FullTableInside", grayRamp(256), 2, 1},
                    PictureCase{"ShortTableIndicesBeyondIt", grayRamp(5), 0, 0},
                    PictureCase{
                        "TableWithAlpha", {qRgba(10, 20, 30, 0), qRgba(200, 0, 9, 128)}, -3, -2},
                    PictureCase{"NoTable", {}, 4, 3},
                    PictureCase{"CutRightAndBelow", grayRamp(256), 15, 9},
                    PictureCase{"OffTheSurface", grayRamp(256), 40, 0},
                    PictureCase{"OffToTheUpperLeft", grayRamp(256), -29, -17}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
