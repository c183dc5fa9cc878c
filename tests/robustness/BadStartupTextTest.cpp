// Start-up text files with bytes that a plain text rarely holds. Each must be shown without a
// message, drawn exactly as the plain text it amounts to, and left as it was on disk.

#include "ui/StartupText.h"

#include "support/TestFiles.h"

#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/ErrorDisplay.h"
#include "platform/TextFileReader.h"
#include "ui/Fenster.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class TestWindow : public MainWindowMetrics {
  public:
    int clientWidth() const override { return kWidth; }
    int clientHeight() const override { return kHeight; }
    int statusBarHeight() const override { return 20; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }
};

struct OddText {
    const char* name;
    std::string bytes;
    // A plain text that must give the same picture.
    std::string drawnLike;
    std::vector<std::string> lines;
};

// GoogleTest prints a failing parameter through this, so a report shows the row's name and not up
// to 1 MB of bytes.
void PrintTo(const OddText& row, std::ostream* out) {
    *out << row.name;
}

// 1 << 20 is 1,048,576 bytes. Must stay above kOddTexts, which copies it while the file's globals
// are initialised in order.
const std::string kLongLine(1 << 20, 'x');

// The NUL row passes its lengths (14 and 8) because a plain literal would end at the first NUL. In
// the Ctrl-Z row, reading stops at byte 0x1A: "We" is the last line, while "st" and "Nord" are
// dropped.
const OddText kOddTexts[] = {
    {"NUL bytes",
     std::string("Ost\0rand\nWest\n", 14),
     "Ost rand\nWest\n",
     {std::string("Ost\0rand", 8), "West"}},
    {"no line end", "Ostrand\nWestrand", "Ostrand\nWestrand\n", {"Ostrand", "Westrand"}},
    {"one line of 1 MB",
     kLongLine,
     std::string(kWidth, 'x') + "\n",
     {kLongLine.substr(0, platform::TextFileReader::kMaxLineBytes)}},
    {"Ctrl-Z in the middle", "Ostrand\nWe\x1Ast\nNord\n", "Ostrand\nWe\n", {"Ostrand", "We"}},
};

class OddStartupText : public testing::TestWithParam<OddText> {
  protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown must replace it before the fixture is gone;
        // the same holds for the pointer to window.
        platform::setErrorSink([this](const std::string& message) { messages.push_back(message); });
        SetMainWindowMetrics(&window);
    }
    void TearDown() override {
        SetMainWindowMetrics(nullptr);
        platform::setErrorSink({});
        DrawingState = DrawingStateRecord{};
        IntroShown = false;
        SavedInfoText.clear();
    }

    // The screen after the program start has shown the file, as the start-up does it.
    QImage shown(const std::string& fileName) {
        platform::Bitmap screen(kWidth, kHeight, platform::Bitmap::Format::Color32);
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &screen.canvas();
        DrawingState.ScreenHeight = kHeight;
        DrawingState.InfoText = "Information";
        SetVgaPalette();
        SetTextCursor(8, 16);
        // Cleared on each call, so a true value afterwards comes from this showing.
        IntroShown = false;
        platform::runHandler([&] { ShowTextFile(fileName, 10); });
        // The canvas belongs to the local screen, so the global pointer is dropped before screen
        // ends; copy() gives the returned picture its own pixels.
        DrawingState.Canvas = nullptr;
        return screen.image().copy();
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string fileName = folder.file(name);
        writeFile(fileName, bytes);
        return fileName;
    }

    ScratchFolder folder;
    TestWindow window;
    std::vector<std::string> messages;
};

TEST_P(OddStartupText, IsShownAsThePlainTextItAmountsTo) {
    const OddText& text = GetParam();
    const std::string fileName = write("spektrum.txt", text.bytes);

    const QImage picture = shown(fileName);

    // The streamed part is evaluated only on failure, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(IntroShown);
    EXPECT_EQ(SavedInfoText, "Information");
    EXPECT_TRUE(DrawingState.InfoText.empty());
    EXPECT_EQ(readFile(fileName), text.bytes);
    EXPECT_TRUE(picture == shown(write("plain.txt", text.drawnLike)));
    // Guards the comparison above: two pictures with nothing drawn would also be equal.
    EXPECT_FALSE(picture == shown(write("empty.txt", "")));

    // The picture cannot tell where the long line was cut, so the lines are read directly too: 1
    // MB must give one line of kMaxLineBytes, with no second line from the rest.
    platform::TextFileReader reader(fileName);
    std::vector<std::string> lines;
    while (!reader.atEnd()) {
        lines.push_back(reader.readLine());
    }
    EXPECT_EQ(lines, text.lines);
}

INSTANTIATE_TEST_SUITE_P(Table, OddStartupText, testing::ValuesIn(kOddTexts),
                         [](const testing::TestParamInfo<OddText>& info) {
                             // Test names may hold only letters, digits and underscores: "Ctrl-Z
                             // in the middle" becomes "Ctrl_Z_in_the_middle". Rows must still
                             // differ after this.
                             std::string name = info.param.name;
                             for (char& letter : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(letter))) {
                                     letter = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
