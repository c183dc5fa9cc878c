// Feeds arbitrary bytes to the BMP loader that "Grafik laden" and DrawBitmapFile share, and
// draws what it accepts, centred like the background picture, on a colour or a monochrome
// surface. A refused file must leave the surface as it was.
//
// A few bytes of run-length code can declare a picture of millions of pixels that the loader
// rightly accepts; decoding one takes half a second. Such inputs are left out, so that the
// target stays fast enough to reach the header checks in every other shape. Pictures beyond
// the loader's limit still go in: refusing them is quick.

#include "MemoryFile.h"
#include "OffscreenGui.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Errors.h"

#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

namespace {

class FuzzWindow : public MainWindowMetrics {
  public:
    int clientWidth() const override { return 320; }
    int clientHeight() const override { return 262; }
    int statusBarHeight() const override { return 22; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }
};

constexpr long long kLargestDecodedPixels = 1024 * 1024;

platform::Bitmap* colorSurface = nullptr;
platform::Bitmap* monochromeSurface = nullptr;

bool slowToDecode(const std::string& fileName) {
    QImageReader reader(QString::fromStdString(fileName), "bmp");
    const QSize size = reader.size();
    const long long pixels = static_cast<long long>(size.width()) * size.height();
    return pixels > kLargestDecodedPixels && pixels <= platform::kMaxBmpPixels;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startOffscreenGui();
    static FuzzWindow window;
    SetMainWindowMetrics(&window);
    static platform::Bitmap color(320, 240, platform::Bitmap::Format::Color32);
    static platform::Bitmap monochrome(320, 240, platform::Bitmap::Format::Monochrome);
    colorSurface = &color;
    monochromeSurface = &monochrome;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    file.assign(data, size);
    PictureFileName = file.name();
    if (slowToDecode(file.name())) {
        return -1;
    }

    platform::Bitmap& surface = size % 2 == 0 ? *colorSurface : *monochromeSurface;
    DrawingState.Canvas = &surface.canvas();
    const QImage before = surface.image();
    try {
        DrawBitmapFile(file.name(), 0, 0);
    } catch (const platform::Error&) {
        if (surface.image() != before) {
            std::abort();
        }
    }
    return 0;
}
