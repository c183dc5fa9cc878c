/*
 * Checks the drawing primitives by painting on a small bitmap and comparing the pixels, and also
 * the pen, brush, font and cursor state that a call leaves behind. Colours are passed as palette
 * indices, so most tests start from a palette in which each entry differs and none is white; a
 * painted pixel then reveals its index and stands out from the white surface. State runs from call
 * to call through DrawingState: alignment steers text, SetBarColor prepares DrawBar, and the text
 * cursor steers WriteLine. Bitmap files are written to a scratch folder and drawn from there.
 */
#include "KernelFixture.h"

#include "platform/BmpFile.h"
#include "platform/Errors.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using platform::Bitmap;
using platform::makeRgb;
using platform::Rect;
using platform::Rgb;

namespace {

// Every entry a colour of its own, none of them white.
void fillDistinctPalette() {
    // Index 9 becomes (9, 246, 100). The fixed blue of 100 is what keeps the entries from being
    // white.
    for (int index = 0; index < 256; ++index) {
        DrawingState.Palette[static_cast<std::size_t>(index)] = makeRgb(index, 255 - index, 100);
    }
}

class PrimitivesTest : public KernelFixture {
  protected:
    void SetUp() override {
        // The base set-up replaces the whole DrawingState, so it has to run before the palette is
        // filled.
        KernelFixture::SetUp();
        fillDistinctPalette();
    }
    // Does not clamp, so the index must lie within 0 to 255; clamping is what the tests are there
    // to check.
    Rgb entry(std::int32_t index) const {
        return DrawingState.Palette[static_cast<std::size_t>(index)];
    }
};

class FileAvailableTest : public testing::Test {
  protected:
    ScratchFolder folder;
};

TEST_F(FileAvailableTest, TellsWhetherAFileCanBeRead) {
    writeFile(folder.file("randlin1.pic"), "1234");
    // A folder exists under its name but cannot be read as a file, so a mere check for existence
    // would not be enough.
    std::filesystem::create_directory(folder.file("ordner"));
    EXPECT_TRUE(FileAvailable(folder.file("randlin1.pic")));
    EXPECT_FALSE(FileAvailable(folder.file("randlin2.pic")));
    EXPECT_FALSE(FileAvailable(folder.file("ordner")));
    EXPECT_FALSE(FileAvailable(""));
}

struct ClampCase {
    const char* name;
    std::int32_t color;
    std::int32_t paintedIndex;
};

std::ostream& operator<<(std::ostream& out, const ClampCase& c) {
    return out << c.name;
}

class DrawPixelTest : public PrimitivesTest, public testing::WithParamInterface<ClampCase> {};

// Indices outside the palette go to its nearest end: 300 paints entry 255 and -5 paints entry 0.
// The second check makes sure that a single pixel was touched.
TEST_P(DrawPixelTest, PaintsTheClampedPaletteEntry) {
    DrawPixel(7, 9, GetParam().color);
    EXPECT_EQ(canvas().pixel(7, 9), entry(GetParam().paintedIndex));
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), (std::set<Point>{{7, 9}}));
}

// The two extreme values of a 32-bit integer guard against overflow in the clamping. The lowest is
// written as a difference because 2147483648, without its sign, does not fit into an int.
INSTANTIATE_TEST_SUITE_P(Colors, DrawPixelTest,
                         testing::Values(ClampCase{"inRange", 42, 42}, ClampCase{"first", 0, 0},
                                         ClampCase{"last", 255, 255}, ClampCase{"above", 300, 255},
                                         ClampCase{"below", -5, 0},
                                         ClampCase{"farAbove", 2147483647, 255},
                                         ClampCase{"farBelow", -2147483647 - 1, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PrimitivesTest, DrawPixelOffTheSurfacePaintsNothing) {
    DrawPixel(-1, 5, 3);
    // On a 200 × 120 surface, column 200 and row 120 are the first ones outside.
    DrawPixel(200, 5, 3);
    DrawPixel(5, 120, 3);
    EXPECT_TRUE(pixelsNotOfColor(canvas(), platform::kWhite).empty());
}

TEST_F(PrimitivesTest, DrawLinePaintsUpToButNotIncludingItsEndPoint) {
    const Rgb brush = canvas().brushColor();
    DrawLine(0, 0, 10, 0, 4);
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), pointsOf({0, 0, 10, 1}));
    EXPECT_EQ(colorsIn(canvas(), {0, 0, 10, 1}), std::set<Rgb>{entry(4)});
    // The pen keeps the line's colour after the call, while the brush is not affected.
    EXPECT_EQ(canvas().penColor(), entry(4));
    EXPECT_EQ(canvas().brushColor(), brush);
}

// The left and top members are the expected corner of a 40 × 16 text cell anchored at (100, 50).
struct AlignCase {
    const char* name;
    std::uint8_t horz;
    std::uint8_t vert;
    int left;
    int top;
};

std::ostream& operator<<(std::ostream& out, const AlignCase& c) {
    return out << c.name;
}

class DrawTextTest : public PrimitivesTest, public testing::WithParamInterface<AlignCase> {
  protected:
    void SetUp() override {
        PrimitivesTest::SetUp();
        // Five letters of 14-pixel Liberation Mono, standing in for Courier New: 40 × 16.
        canvas().font().name = "Courier New";
        canvas().font().height = -14;
        // Entry 20 is not white, so the background box around the letters shows up and the full
        // extent of the cell can be checked.
        DrawingState.TextBackground = 20;
    }
    static constexpr const char* kText = "Messe";
};

TEST_P(DrawTextTest, PlacesTheTextCellByTheAlignment) {
    const platform::TextSize size = canvas().textExtent(kText);
    // These stop the test at once, since the corners in the table hold only for a 40 × 16 cell;
    // with another font each position would be reported as wrong.
    ASSERT_EQ(size.width, 40) << "font metrics differ from Liberation Mono";
    ASSERT_EQ(size.height, 16) << "font metrics differ from Liberation Mono";
    SetTextAlign(GetParam().horz, GetParam().vert);

    DrawText(100, 50, kText, 9);

    const Rect cell{GetParam().left, GetParam().top, GetParam().left + 40, GetParam().top + 16};
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), pointsOf(cell));
    EXPECT_EQ(colorsIn(canvas(), cell), (std::set<Rgb>{entry(20), entry(9)}));
}

// Horizontally 0 starts at the anchor, 1 centres and 2 ends there; vertically 0 puts the text
// above the anchor, 1 centres it and 2 puts it below. For centreMiddle this gives 100 - 20 = 80
// and 50 - 8 = 42, for rightBottom 100 - 40 = 60 and 50 - 16 = 34.
INSTANTIATE_TEST_SUITE_P(
    Alignments, DrawTextTest,
    testing::Values(AlignCase{"centreMiddle", 1, 1, 80, 42}, AlignCase{"rightBottom", 2, 0, 60, 34},
                    AlignCase{"leftTop", 0, 2, 100, 50}, AlignCase{"leftBottom", 0, 0, 100, 34},
                    AlignCase{"rightTop", 2, 2, 60, 50}, AlignCase{"centreBottom", 1, 0, 80, 34}),
    [](const auto& info) { return info.param.name; });

// Half of an odd width or height drops its fraction: 27 × 17 centred on (100, 50).
TEST_F(PrimitivesTest, DrawTextCentresAnOddSizedTextByDroppingTheHalf) {
    canvas().font().name = "Courier New";
    canvas().font().height = -15;
    DrawingState.TextBackground = 20;
    const platform::TextSize size = canvas().textExtent("Abc");
    ASSERT_EQ(size.width, 27) << "font metrics differ from Liberation Mono";
    ASSERT_EQ(size.height, 17) << "font metrics differ from Liberation Mono";
    SetTextAlign(1, 1);

    DrawText(100, 50, "Abc", 9);

    // 27 / 2 gives 13 and 17 / 2 gives 8, so the cell starts at (87, 42) and ends before 87 + 27 =
    // 114 and 42 + 17 = 59.
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), pointsOf({87, 42, 114, 59}));
}

TEST_F(PrimitivesTest, DrawTextLeavesTheFontColourAndRestoresTheBrush) {
    DrawingState.TextBackground = 20;
    canvas().setBrushColor(makeRgb(7, 7, 7));
    canvas().setPenColor(makeRgb(8, 8, 8));

    DrawText(10, 30, "Abc", 9);

    // The font keeps the text colour after the call. The brush is needed for the background and so
    // must be put back, and the pen is left as it was.
    EXPECT_EQ(canvas().font().color, entry(9));
    EXPECT_EQ(canvas().brushColor(), makeRgb(7, 7, 7));
    EXPECT_EQ(canvas().penColor(), makeRgb(8, 8, 8));
}

TEST_F(PrimitivesTest, DrawTextOnABrushThatIsAlreadyTheBackground) {
    DrawingState.TextBackground = 20;
    // With the brush already in the background colour, there is no change of colour to undo; the
    // box must still be filled and the brush must stay as it is.
    canvas().setBrushColor(entry(20));

    DrawText(10, 30, "Abc", 9);

    const platform::TextSize size = canvas().textExtent("Abc");
    // A fresh state aligns text left and bottom, so the cell lies above y = 30.
    EXPECT_EQ(colorsIn(canvas(), {10, 30 - size.height, 10 + size.width, 30}),
              (std::set<Rgb>{entry(20), entry(9)}));
    EXPECT_EQ(canvas().brushColor(), entry(20));
}

struct BarColorCase {
    const char* name;
    std::int32_t brightness;
    Rgb fill;
    Rgb barColor;
};

std::ostream& operator<<(std::ostream& out, const BarColorCase& c) {
    return out << c.name;
}

class SetBarColorTest : public PrimitivesTest, public testing::WithParamInterface<BarColorCase> {};

// Brightness × 1.15, rounded half to even and at most 255, scales each component by B / 255.
TEST_P(SetBarColorTest, ScalesTheFillColour) {
    DrawingState.Palette[30] = GetParam().fill;
    // The arguments are brightness, fill index and outline index. Two different indices give a
    // solid outline.
    SetBarColor(GetParam().brightness, 30, 31);
    EXPECT_EQ(DrawingState.BarColor, GetParam().barColor);
    EXPECT_EQ(canvas().brushColor(), GetParam().barColor);
    EXPECT_EQ(DrawingState.BarPenStyle, platform::PenStyle::Solid);
    EXPECT_EQ(DrawingState.BarOutline, 31);
}

INSTANTIATE_TEST_SUITE_P(
    Brightnesses, SetBarColorTest,
    testing::Values(
        BarColorCase{"hundred", 100, makeRgb(200, 100, 50), makeRgb(90, 45, 23)},
        BarColorCase{"tenRoundsUpToEven", 10, platform::kWhite, makeRgb(12, 12, 12)},
        BarColorCase{"thirtyRoundsDownToEven", 30, platform::kWhite, makeRgb(34, 34, 34)},
        BarColorCase{"fiftyRoundsUpToEven", 50, platform::kWhite, makeRgb(58, 58, 58)},
        BarColorCase{"zero", 0, makeRgb(200, 100, 50), platform::kBlack},
        BarColorCase{"firstFullBrightness", 222, makeRgb(200, 100, 50), makeRgb(200, 100, 50)},
        BarColorCase{"justBelowFull", 221, platform::kWhite, makeRgb(254, 254, 254)},
        BarColorCase{"aboveFullIsFull", 1000, makeRgb(1, 128, 254), makeRgb(1, 128, 254)}),
    [](const auto& info) { return info.param.name; });

TEST_F(PrimitivesTest, BarWithTheSameFillAndOutlineIndexHasNoOutline) {
    DrawingState.Palette[30] = makeRgb(200, 100, 50);
    canvas().setPenColor(makeRgb(8, 8, 8));
    // Brightness 255 × 1.15 exceeds 255 and is capped, so the fill colour is taken over unchanged.
    SetBarColor(255, 30, 30);
    EXPECT_EQ(DrawingState.BarColor, makeRgb(200, 100, 50));
    EXPECT_EQ(DrawingState.BarPenStyle, platform::PenStyle::Clear);

    DrawBar(10, 20, 30, 40);

    // Without an outline the bar covers exactly its width and height: columns 10 to 39 and rows 20
    // to 59.
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), pointsOf({10, 20, 40, 60}));
    EXPECT_EQ(colorsIn(canvas(), {10, 20, 40, 60}), std::set<Rgb>{makeRgb(200, 100, 50)});
    EXPECT_EQ(canvas().penColor(), makeRgb(8, 8, 8));
}

// The index is compared, not the colour: two entries of one colour still get an outline.
TEST_F(PrimitivesTest, BarWithEqualColoursUnderTwoIndicesHasAnOutline) {
    DrawingState.Palette[30] = makeRgb(200, 100, 50);
    DrawingState.Palette[31] = makeRgb(200, 100, 50);
    SetBarColor(255, 30, 31);
    EXPECT_EQ(DrawingState.BarPenStyle, platform::PenStyle::Solid);
}

TEST_F(PrimitivesTest, BarIsFilledInsideAndFramedOnePixelBeyondRightAndBottom) {
    SetBarColor(255, 30, 31);
    const Rgb fill = DrawingState.BarColor;
    canvas().setBrushColor(makeRgb(7, 7, 7));
    // A clear pen before the call shows that DrawBar takes its style from BarPenStyle and restores
    // the previous one afterwards.
    canvas().setPenStyle(platform::PenStyle::Clear);

    DrawBar(10, 20, 30, 40);

    // Width 30 and height 40 with an outline reach column 40 and row 60 inclusive, one more than
    // without it. Taking out the inside leaves a frame one pixel thick.
    std::set<Point> frame = pointsOf({10, 20, 41, 61});
    for (const Point& inner : pointsOf({11, 21, 40, 60})) {
        frame.erase(inner);
    }
    EXPECT_EQ(pixelsOfColor(canvas(), entry(31)), frame);
    EXPECT_EQ(pixelsOfColor(canvas(), fill), pointsOf({11, 21, 40, 60}));
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), pointsOf({10, 20, 41, 61}));
    EXPECT_EQ(canvas().brushColor(), makeRgb(7, 7, 7));
    EXPECT_EQ(canvas().penStyle(), platform::PenStyle::Clear);
    // The pen colour is not restored when there is an outline, in contrast to brush colour and pen
    // style.
    EXPECT_EQ(canvas().penColor(), entry(31));
}

class WriteLineTest : public PrimitivesTest {
  protected:
    void SetUp() override {
        PrimitivesTest::SetUp();
        // The screen is lower than the 120-pixel bitmap, so text at its bottom edge can still be
        // seen. Line height and character width are set by hand, which makes the cursor steps
        // independent of the font.
        DrawingState.ScreenHeight = 100;
        DrawingState.LineHeight = 15;
        DrawingState.CharWidth = 8;
        DrawingState.ColorSlots.Black = 3;
        DrawingState.TextBackground = 20;
    }
};

// The text stands above the cursor's y. Afterwards x is one character width, 8, whatever column
// the line began in, and y is 40 + 15 = 55.
TEST_F(WriteLineTest, WritesInTheBlackSlotAndMovesToTheNextLine) {
    SetTextCursor(30, 40);
    WriteLine("Zeile");

    const platform::TextSize size = canvas().textExtent("Zeile");
    const Rect cell{30, 40 - size.height, 30 + size.width, 40};
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), pointsOf(cell));
    EXPECT_EQ(colorsIn(canvas(), cell), (std::set<Rgb>{entry(20), entry(3)}));
    EXPECT_EQ(DrawingState.CursorX, 8);
    EXPECT_EQ(DrawingState.CursorY, 55);
}

TEST_F(WriteLineTest, OneAboveTheScreenBottomStillAdvancesAFullLine) {
    // The check is made on the position before the step: 99 is below 100, so the cursor moves on
    // to 114, beyond the screen.
    SetTextCursor(8, 99);
    WriteLine("Zeile");
    EXPECT_EQ(DrawingState.CursorY, 114);
}

TEST_F(WriteLineTest, AtTheScreenBottomDrawsButStays) {
    // 100 is no longer less than the screen height, so the cursor stays and the next line is drawn
    // over this one.
    SetTextCursor(8, 100);
    WriteLine("Zeile");
    EXPECT_FALSE(pixelsNotOfColor(canvas(), platform::kWhite).empty());
    EXPECT_EQ(DrawingState.CursorY, 100);
    WriteLine("Zeile");
    EXPECT_EQ(DrawingState.CursorY, 100);
}

TEST_F(WriteLineTest, EmptyTextDrawsNothingAndStillMoves) {
    SetTextCursor(50, 40);
    WriteLine("");
    EXPECT_TRUE(pixelsNotOfColor(canvas(), platform::kWhite).empty());
    EXPECT_EQ(DrawingState.CursorX, 8);
    EXPECT_EQ(DrawingState.CursorY, 55);
}

TEST_F(PrimitivesTest, SetTextSizeMeasuresTheLetterT) {
    canvas().font().name = "Courier New";
    canvas().font().color = makeRgb(5, 6, 7);
    const Rgb brush = canvas().brushColor();

    SetTextSize(10);
    EXPECT_EQ(canvas().font().height, -13);
    EXPECT_EQ(DrawingState.LineHeight, 15);
    EXPECT_EQ(DrawingState.CharWidth, 8);

    SetTextSize(20);
    // For the second size the expected values are measured on the canvas instead of being fixed,
    // which ties both fields to the cell of this letter.
    const platform::TextSize letter = canvas().textExtent("T");
    EXPECT_EQ(DrawingState.LineHeight, letter.height);
    EXPECT_EQ(DrawingState.CharWidth, letter.width);
    EXPECT_GT(letter.height, 15);
    EXPECT_EQ(canvas().font().color, makeRgb(5, 6, 7));
    EXPECT_EQ(canvas().brushColor(), brush);
    EXPECT_TRUE(pixelsNotOfColor(canvas(), platform::kWhite).empty());
}

// A colour for every pixel of a test picture, none of them white.
Rgb pictureColor(int x, int y) {
    // Colours repeat only after 250 pixels in a direction. Pictures up to that size have a
    // different colour in each pixel, so even a shift by one is noticed.
    return makeRgb(x % 250, y % 250, 200);
}

// Every pixel of the surface: the picture's where it landed with its top-left corner at
// (left, top), white elsewhere.
void expectPictureAt(const platform::Canvas& surface, int left, int top, int width, int height) {
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            // Left and top may be negative: with the corner at (-50, -25), surface pixel (0, 0)
            // has to show picture pixel (50, 25).
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            const Rgb expected = inside ? pictureColor(x - left, y - top) : platform::kWhite;
            // The first wrong pixel ends this function, which avoids thousands of messages, but
            // the calling test goes on.
            ASSERT_EQ(surface.pixel(x, y), expected) << x << "," << y;
        }
    }
}

class DrawBitmapFileTest : public KernelFixture {
  protected:
    // Returns the full path, which a test can also store in PictureFileName to mark the file as
    // the one to be centred.
    std::string writePicture(const std::string& name, int width, int height) {
        Bitmap picture(width, height, Bitmap::Format::Color32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.canvas().setPixel(x, y, pictureColor(x, y));
            }
        }
        const std::string fileName = folder.file(name);
        platform::saveBmp(picture, fileName);
        return fileName;
    }

    ScratchFolder folder;
};

TEST_F(DrawBitmapFileTest, DrawsAPictureAtTheGivenPoint) {
    // PictureFileName is empty here, so the given point counts.
    DrawBitmapFile(writePicture("bild.bmp", 20, 10), 5, 7);
    expectPictureAt(canvas(), 5, 7, 20, 10);
}

TEST_F(DrawBitmapFileTest, CentresThePictureFileWhateverPointIsGiven) {
    Bitmap screen(800, 600, Bitmap::Format::Color32);
    DrawingState.Canvas = &screen.canvas();
    window.width = 800;
    window.height = 600;
    window.statusBar = 23;
    PictureFileName = writePicture("spektrum.bmp", 200, 100);

    DrawBitmapFile(PictureFileName, 5, 7);

    // (800 - 200) / 2 = 300, and the height without the status bar gives (600 - 23 - 100) / 2 =
    // 238.5, which drops to 238. The point (5, 7) plays no part.
    expectPictureAt(screen.canvas(), 300, 238, 200, 100);
}

// (100 - 201) div 2 and (50 - 101) div 2 drop their fractions towards zero: -50 and -25.
TEST_F(DrawBitmapFileTest, PictureFileLargerThanTheAreaIsCutOnBothSides) {
    window.width = 100;
    window.height = 72;
    window.statusBar = 22;
    PictureFileName = writePicture("spektrum.bmp", 201, 101);
    Bitmap area(100, 50, Bitmap::Format::Color32);
    DrawingState.Canvas = &area.canvas();

    DrawBitmapFile(PictureFileName, 0, 0);

    // Rounding down instead would give -51 and -26, so the negative case tells the two kinds of
    // division apart.
    expectPictureAt(area.canvas(), -50, -25, 201, 101);
}

TEST_F(DrawBitmapFileTest, MissingFileDrawsNothingAndRaisesNothing) {
    EXPECT_NO_THROW(DrawBitmapFile(folder.file("randlin.bmp"), 0, 0));
    // The second call takes the centring path, which must cope with a missing file as well.
    PictureFileName = folder.file("randlin.bmp");
    EXPECT_NO_THROW(DrawBitmapFile(PictureFileName, 0, 0));
    EXPECT_TRUE(pixelsNotOfColor(canvas(), platform::kWhite).empty());
}

TEST_F(DrawBitmapFileTest, FileThatIsNoBitmapRaisesGraphicErrorAndDrawsNothing) {
    const std::string fileName = folder.file("randlin.bmp");
    writeFile(fileName, "Dies ist keine Bitmap.");
    // In contrast to a missing file, one that exists but cannot be read as a bitmap is reported to
    // the caller, and the surface stays untouched.
    EXPECT_THROW(DrawBitmapFile(fileName, 0, 0), platform::GraphicError);
    EXPECT_TRUE(pixelsNotOfColor(canvas(), platform::kWhite).empty());
}

} // namespace
