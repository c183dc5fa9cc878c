// Feeds arbitrary bytes to the start-up text display as its text file and draws them, and
// checks that every line the reader gives back is valid UTF-8.

#include "MemoryFile.h"
#include "OffscreenGui.h"

#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/TextFileReader.h"
#include "ui/Fenster.h"
#include "ui/StartupText.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

namespace {

class FuzzWindow : public MainWindowMetrics {
  public:
    int clientWidth() const override { return 320; }
    int clientHeight() const override { return 222; }
    int statusBarHeight() const override { return 22; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }
};

// Null until LLVMFuzzerInitialize has run; it points to that function's static bitmap, so nothing
// here frees it.
platform::Bitmap* surface = nullptr;

void checkLinesAreUtf8(const std::string& fileName) {
    platform::TextFileReader reader(fileName);
    while (!reader.atEnd()) {
        const std::string line = reader.readLine();
        // A fresh decoder for each line, so that neither an error nor a half-read character
        // carries over into the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded =
            utf8.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        if (utf8.hasError()) {
            std::abort();
        }
    }
    reader.close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startOffscreenGui();
    // Static, as is the bitmap below: both are handed on by address and must outlive this call.
    static FuzzWindow window;
    SetMainWindowMetrics(&window);
    static platform::Bitmap bitmap(320, 240, platform::Bitmap::Format::Color32);
    surface = &bitmap;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    file.assign(data, size);

    // Each input starts from a fresh record, so that a result does not hang on earlier inputs. The
    // reset comes first because it would wipe the canvas, height and text set below.
    DrawingState = DrawingStateRecord{};
    SetVgaPalette();
    DrawingState.Canvas = &surface->canvas();
    DrawingState.ScreenHeight = surface->height();
    DrawingState.InfoText = "Information";
    IntroShown = false;
    ShowTextFile(file.name(), 10);
    // Whatever bytes the file held, the known text must have moved to SavedInfoText and left
    // InfoText empty; abort makes the fuzzer report the input.
    if (!IntroShown || !DrawingState.InfoText.empty() || SavedInfoText != "Information") {
        std::abort();
    }
    checkLinesAreUtf8(file.name());
    return 0;
}
