#include "Bitmap.h"

#include "Canvas.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <sys/mman.h>
#include <utility>

namespace platform {

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr int kBytesPerPixel = 4;

// A picture of screen size is written all over as soon as it is made white. On ordinary pages
// that first touch costs a page fault every 4 KB (about 4 ms for 1280 × 800 here, three such
// pictures at start-up); on transparent huge pages it is a handful of faults.
QImage blankImage(int width, int height) {
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * kBytesPerPixel;
    if (bytes < kHugePageBytes || width > INT_MAX / kBytesPerPixel) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    const std::size_t reserved = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* pixels = std::aligned_alloc(kHugePageBytes, reserved);
    if (pixels == nullptr) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    // Only a hint: without huge pages the memory is used as it is.
    ::madvise(pixels, reserved, MADV_HUGEPAGE);
    return QImage(
        static_cast<uchar*>(pixels), width, height, width * kBytesPerPixel, QImage::Format_RGB32,
        [](void* memory) { std::free(memory); }, pixels);
}

bool holdsOnlyBlackAndWhite(const QImage& picture) {
    const QList<QRgb> colors = picture.colorTable();
    return std::all_of(colors.begin(), colors.end(), [](QRgb color) {
        const QRgb opaque = color | 0xFF000000u;
        return opaque == qRgb(0, 0, 0) || opaque == qRgb(255, 255, 255);
    });
}

} // namespace

Bitmap::Bitmap(int width, int height, Format format)
    : image_(blankImage(width > 0 ? width : 0, height > 0 ? height : 0)), format_(format),
      canvas_(std::make_unique<Canvas>(*this)) {
    image_.fill(Qt::white);
}

Bitmap::~Bitmap() = default;

Bitmap::Bitmap(QImage image, Format format)
    : image_(std::move(image)), format_(format), canvas_(std::make_unique<Canvas>(*this)) {}

std::unique_ptr<Bitmap> Bitmap::fromImage(const QImage& picture) {
    // Only a picture in black and white becomes a monochrome bitmap; a one-bit picture with
    // other colours keeps them, and a monochrome surface reduces them when it is drawn on.
    const Format format = picture.depth() == 1 && holdsOnlyBlackAndWhite(picture)
                              ? Format::Monochrome
                              : Format::Color32;
    // Made from the converted pixels directly, so that no blank picture of the same size is
    // allocated first.
    return std::unique_ptr<Bitmap>(
        new Bitmap(picture.convertToFormat(QImage::Format_RGB32), format));
}

} // namespace platform
