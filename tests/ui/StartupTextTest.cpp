/*
 * Checks how ShowTextFile draws a text file into the main window's drawing area and what it leaves
 * behind in the program's global state. The fixture points DrawingState at a bitmap of its own and
 * supplies fixed window metrics; show() then restores the starting state, writes the bytes to a
 * scratch file and returns a copy of the picture. Results are read from pixels and from
 * DrawingState, IntroShown and SavedInfoText. Line positions depend on the LineHeight and
 * CharWidth that the call sets, so the helpers for them make sense only after it.
 */
#include "ui/StartupText.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"
#include "support/TestFiles.h"
#include "ui/Fenster.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Larger than the 320 × 240 drawing area, so that a fill going too far would change pixels that
// can be checked.
constexpr int kBitmapWidth = 400;
constexpr int kBitmapHeight = 300;
constexpr platform::Rgb kUntouched = 0x00C80000u; // a blue that nothing here draws
constexpr int kFirstRowOfText = 16;               // the text cursor's row before the call

// A main window of 320 × 260 with a 20-pixel status bar: the drawing area is 320 × 240.
class TestWindow : public MainWindowMetrics {
  public:
    int clientWidth() const override { return 320; }
    int clientHeight() const override { return 260; }
    int statusBarHeight() const override { return 20; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }
};

// The font the text is expected in. Reference drawings and measurements must use the same point
// size as the ShowTextFile call they are compared with.
platform::Font courier(int points) {
    platform::Font font;
    font.name = "Courier";
    font.setSizeInPoints(points);
    return font;
}

class StartupTextTest : public testing::Test {
  protected:
    void SetUp() override {
        // Comes first because it wipes the whole record: the canvas, the screen size and the
        // palette set below would be lost if it ran later.
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &bitmap_.canvas();
        DrawingState.ScreenWidth = kBitmapWidth;
        DrawingState.ScreenHeight = kBitmapHeight;
        SetVgaPalette();
        SetMainWindowMetrics(&window_);
        resetScreen();
    }

    void TearDown() override {
        // The globals point at window_ and bitmap_, which die with the fixture, so both pointers
        // are cleared here. The intro flag and the saved text would otherwise carry over into the
        // next test.
        SetMainWindowMetrics(nullptr);
        DrawingState = DrawingStateRecord{};
        IntroShown = false;
        SavedInfoText.clear();
    }

    // Everything as the program start leaves it just before the start-up text.
    void resetScreen() {
        platform::Canvas& canvas = bitmap_.canvas();
        canvas.setBrushColor(kUntouched);
        canvas.fillRect({0, 0, kBitmapWidth, kBitmapHeight});
        // The brush is put back to white after the fill, so that the call under test does not
        // start with the marker colour.
        canvas.setBrushColor(platform::kWhite);
        canvas.setFont(platform::Font{});
        SetTextCursor(0, kFirstRowOfText);
        IntroShown = false;
        SavedInfoText.clear();
    }

    std::string fileWith(const std::string& bytes) {
        const std::string name = scratch_.file("start.txt");
        writeFile(name, bytes);
        return name;
    }

    // Returns a deep copy because the next show() draws on the same bitmap; a test can thus keep
    // one picture and compare it with a later one.
    QImage show(const std::string& bytes) {
        resetScreen();
        ShowTextFile(fileWith(bytes), 10);
        return bitmap_.image().copy();
    }

    // Looks the colour up through the slot table at each call, so SetVgaPalette must have run
    // before.
    platform::Rgb white() const { return DrawingState.Palette[DrawingState.ColorSlots.White]; }
    platform::Rgb black() const { return DrawingState.Palette[DrawingState.ColorSlots.Black]; }

    // Whether the band of the file's line `line` (1 for its first line) holds text pixels.
    bool lineHasInk(int line) const {
        const int top = kFirstRowOfText + (line - 1) * DrawingState.LineHeight;
        return inkIn(0, top, kBitmapWidth, top + DrawingState.LineHeight);
    }

    // Right and bottom are exclusive. Rows are clipped to the bitmap, since a line's band may run
    // past its end, but columns are not, so callers must stay within 0 to kBitmapWidth. Only exact
    // black counts as ink.
    bool inkIn(int left, int top, int right, int bottom) const {
        const platform::Canvas& canvas = bitmap_.canvas();
        for (int y = std::max(top, 0); y < std::min(bottom, kBitmapHeight); ++y) {
            for (int x = left; x < right; ++x) {
                if (canvas.pixel(x, y) == black()) {
                    return true;
                }
            }
        }
        return false;
    }

    platform::Bitmap bitmap_{kBitmapWidth, kBitmapHeight, platform::Bitmap::Format::Color32};
    TestWindow window_;
    ScratchFolder scratch_;
};

TEST_F(StartupTextTest, FillsTheDrawingAreaAndWritesEachLineOnItsOwnRow) {
    show("Erste Zeile\n\nDritte Zeile\n");
    const platform::Canvas& canvas = bitmap_.canvas();

    // Three corners of the drawing area are white, while the first pixels to the right of it and
    // below it keep the marker colour: the fill stops at 320 × 240 and spares the status bar.
    EXPECT_EQ(canvas.pixel(319, 0), white());
    EXPECT_EQ(canvas.pixel(0, 239), white());
    EXPECT_EQ(canvas.pixel(319, 239), white());
    EXPECT_EQ(canvas.pixel(320, 0), kUntouched);
    EXPECT_EQ(canvas.pixel(0, 240), kUntouched);

    ASSERT_GT(DrawingState.LineHeight, 0);
    EXPECT_FALSE(inkIn(0, 0, kBitmapWidth, kFirstRowOfText)) << "the leading empty line";
    EXPECT_TRUE(lineHasInk(1));
    EXPECT_FALSE(lineHasInk(2));
    EXPECT_TRUE(lineHasInk(3));
    EXPECT_FALSE(lineHasInk(4));
    EXPECT_FALSE(inkIn(0, 0, DrawingState.CharWidth, kBitmapHeight))
        << "lines begin one character width from the left";
    // Three lines move the cursor by four line heights, one more than the file has lines. The same
    // extra step shows up in the tests with an empty file and with one long line.
    EXPECT_EQ(DrawingState.CursorY, kFirstRowOfText + 4 * DrawingState.LineHeight);
    EXPECT_TRUE(IntroShown);
}

struct SameText {
    const char* name;
    std::string bytes;
};

// Lets GoogleTest print the case's name in place of its raw bytes, which contain control
// characters.
void PrintTo(const SameText& value, std::ostream* out) {
    *out << value.name;
}

class StartupTextLineEndTest : public StartupTextTest,
                               public testing::WithParamInterface<SameText> {};

// The picture of the plain LF file is the reference. The cursor is checked as well, because an
// extra empty line at the end would leave no trace in the pixels.
TEST_P(StartupTextLineEndTest, DrawsWhatTheLfFileDraws) {
    const QImage expected = show("Alpha\nBeta\n");
    const QImage drawn = show(GetParam().bytes);
    EXPECT_TRUE(drawn == expected);
    EXPECT_EQ(DrawingState.CursorY, kFirstRowOfText + 3 * DrawingState.LineHeight);
}

// Ctrl-Z (0x1A) ends the text wherever it stands: what precedes it on the same line is still
// drawn, and "Gamma" after it is not.
INSTANTIATE_TEST_SUITE_P(
    Variants, StartupTextLineEndTest,
    testing::Values(SameText{"CrLf", "Alpha\r\nBeta\r\n"},
                    SameText{"NoFinalLineEnd", "Alpha\nBeta"},
                    SameText{"CtrlZEndsTheFile", std::string("Alpha\nBeta\n\x1A") + "Gamma\n"},
                    SameText{"CtrlZInsideALine", std::string("Alpha\r\nBeta\x1A") + "Gamma\n"}),
    [](const testing::TestParamInfo<SameText>& info) { return std::string(info.param.name); });

TEST_F(StartupTextTest, LongLineIsCutAtTheEdgeNotWrapped) {
    show(std::string(1000, 'W') + "\n");
    // The ink reaches the last 20 columns of the bitmap, well beyond column 320, so the cut is at
    // the edge of the canvas and not at that of the drawing area.
    EXPECT_TRUE(inkIn(kBitmapWidth - 20, 0, kBitmapWidth, kBitmapHeight));
    EXPECT_TRUE(lineHasInk(1));
    EXPECT_FALSE(lineHasInk(2));
    EXPECT_EQ(DrawingState.CursorY, kFirstRowOfText + 2 * DrawingState.LineHeight);
}

struct CodePageCase {
    const char* name;
    std::string byte;
    std::string utf8;
};

void PrintTo(const CodePageCase& value, std::ostream* out) {
    *out << value.name;
}

class StartupTextCodePageTest : public StartupTextTest,
                                public testing::WithParamInterface<CodePageCase> {};

// A file that is valid UTF-8 with multi-byte sequences is read as UTF-8, every other one as
// Windows-1252.
TEST_P(StartupTextCodePageTest, HighBytesAreDrawnAsTheCharactersOfTheFilesEncoding) {
    // The x on either side gives away a wrong decoding: a character read as two would push the
    // second x to the right.
    show("x" + GetParam().byte + "x\n");

    // Built after show(), because the start column comes from the CharWidth that the call has just
    // set.
    platform::Bitmap expected(kBitmapWidth, kBitmapHeight, platform::Bitmap::Format::Color32);
    platform::Canvas& reference = expected.canvas();
    reference.setFont(courier(10));
    reference.font().color = black();
    reference.setBrushColor(white());
    reference.textOut(DrawingState.CharWidth, kFirstRowOfText, "x" + GetParam().utf8 + "x");

    ASSERT_TRUE(lineHasInk(1));
    const int bottom = kFirstRowOfText + DrawingState.LineHeight;
    for (int y = kFirstRowOfText; y < bottom; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(bitmap_.canvas().pixel(x, y), reference.pixel(x, y))
                << "at " << x << ", " << y;
        }
    }
}

// "Utf8LikeButNot" holds a valid two-byte sequence followed by a lone 0xE4. One bad byte makes the
// whole file Windows-1252, so three characters are expected. In "Utf8Greeting" the literal is
// split before the "e", which the compiler would otherwise take as another digit of the \x9F
// escape.
INSTANTIATE_TEST_SUITE_P(
    Characters, StartupTextCodePageTest,
    testing::Values(CodePageCase{"AUmlaut", "\xE4", "\u00E4"},
                    CodePageCase{"SharpS", "\xDF", "\u00DF"},
                    CodePageCase{"Euro", "\x80", "\u20AC"},
                    CodePageCase{"EnDash", "\x96", "\u2013"},
                    CodePageCase{"Utf8Umlaut", "\xC3\xBC", "\u00FC"},
                    CodePageCase{"Utf8Greeting",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e",
                                 "Gr\u00FC\u00DFe"},
                    CodePageCase{"Utf8Euro", "\xE2\x82\xAC", "\u20AC"},
                    CodePageCase{"Utf8LikeButNot", "\xC3\xBC\xE4", "\u00C3\u00BC\u00E4"}),
    [](const testing::TestParamInfo<CodePageCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTextTest, EmptyFileStillFillsWritesOneEmptyLineAndMarksTheText) {
    show("");
    EXPECT_EQ(bitmap_.canvas().pixel(160, 120), white());
    EXPECT_FALSE(inkIn(0, 0, kBitmapWidth, kBitmapHeight));
    EXPECT_EQ(DrawingState.CursorY, kFirstRowOfText + DrawingState.LineHeight);
    EXPECT_EQ(DrawingState.CursorX, DrawingState.CharWidth);
    EXPECT_TRUE(IntroShown);
}

TEST_F(StartupTextTest, MissingFileChangesNothing) {
    // Sets values that differ from those a successful call leaves, so that even a partial run
    // before the file is found missing would be noticed.
    DrawingState.InfoText = "A & B";
    DrawingState.Canvas->font().name = "Times New Roman";
    SetTextAlign(2, 2);
    DrawingState.LineHeight = 7;
    const QImage before = bitmap_.image().copy();
    const platform::Font fontBefore = DrawingState.Canvas->font();

    ShowTextFile(scratch_.file("fehlt.txt"), 10);

    EXPECT_TRUE(bitmap_.image() == before);
    EXPECT_EQ(DrawingState.InfoText, "A & B");
    EXPECT_EQ(SavedInfoText, "");
    EXPECT_FALSE(IntroShown);
    EXPECT_EQ(DrawingState.Canvas->font(), fontBefore);
    EXPECT_EQ(DrawingState.HorzAlign, 2);
    EXPECT_EQ(DrawingState.VertAlign, 2);
    EXPECT_EQ(DrawingState.LineHeight, 7);
}

TEST_F(StartupTextTest, RestoresTheFontButKeepsCourierMetrics) {
    // A reference to the canvas's own font, so the checks after the call see its current state and
    // not a snapshot.
    platform::Font& font = DrawingState.Canvas->font();
    font.name = "Times New Roman";
    font.height = -20;
    SetTextAlign(2, 1);
    DrawingState.InfoText = "A & B";

    ShowTextFile(fileWith("Text\n"), 14);

    EXPECT_EQ(font.name, "Times New Roman");
    EXPECT_EQ(font.height, -20);
    // Measures a letter in Courier 14 independently: the font goes back to Times New Roman, but
    // line height and character width stay those of the text just drawn.
    platform::Bitmap probe(10, 10, platform::Bitmap::Format::Color32);
    probe.canvas().setFont(courier(14));
    const platform::TextSize letter = probe.canvas().textExtent("T");
    EXPECT_EQ(DrawingState.LineHeight, letter.height);
    EXPECT_EQ(DrawingState.CharWidth, letter.width);
    EXPECT_EQ(DrawingState.HorzAlign, 0);
    EXPECT_EQ(DrawingState.VertAlign, 0);
    EXPECT_EQ(DrawingState.InfoText, "");
    EXPECT_EQ(SavedInfoText, "A & B");
}

// Reading the process's own memory file from its start fails with an input/output error: a
// file that opens but cannot be read.
TEST_F(StartupTextTest, ReadErrorPassesOnAndLeavesTheRestUndone) {
    const std::string unreadable = "/proc/self/mem";
    // Skips where the system has no such file, because a missing file takes the other path and
    // throws nothing.
    if (!FileAvailable(unreadable)) {
        GTEST_SKIP() << "no unreadable file on this system";
    }
    DrawingState.InfoText = "A & B";
    SetTextAlign(2, 2);

    EXPECT_THROW(ShowTextFile(unreadable, 10), platform::InOutError);

    // Shows the order inside the call: the info text has been moved aside, the alignment reset and
    // Courier selected before the read fails, while restoring the font and setting IntroShown
    // would come afterwards. A caller that catches the error finds Courier still selected.
    EXPECT_EQ(DrawingState.InfoText, "");
    EXPECT_EQ(SavedInfoText, "A & B");
    EXPECT_FALSE(IntroShown);
    EXPECT_EQ(DrawingState.Canvas->font().name, "Courier");
    EXPECT_EQ(DrawingState.HorzAlign, 0);
    EXPECT_EQ(DrawingState.VertAlign, 0);
}

} // namespace
