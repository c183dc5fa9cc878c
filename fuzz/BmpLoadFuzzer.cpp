// Feeds arbitrary bytes to the BMP loader that "Grafik laden" and DrawBitmapFile share, and
// draws what it accepts, centred like the background picture, on a colour or a monochrome
// surface. A refused file must leave the surface as it was.
//
// Every size goes in: the loader refuses a picture that would take more than its memory bound
// before decoding it, and fuzz/run.sh runs the target under a memory limit that catches any
// picture the bound lets through.

#include "MemoryFile.h"
#include "OffscreenGui.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Errors.h"

#include <QImage>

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

platform::Bitmap* colorSurface = nullptr;
platform::Bitmap* monochromeSurface = nullptr;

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
