#include "Bitmap.h"

#include "Canvas.h"

#include <algorithm>

namespace platform {

namespace {

bool holdsOnlyBlackAndWhite(const QImage& picture) {
    const QList<QRgb> colors = picture.colorTable();
    return std::all_of(colors.begin(), colors.end(), [](QRgb color) {
        const QRgb opaque = color | 0xFF000000u;
        return opaque == qRgb(0, 0, 0) || opaque == qRgb(255, 255, 255);
    });
}

} // namespace

Bitmap::Bitmap(int width, int height, Format format)
    : image_(width > 0 ? width : 0, height > 0 ? height : 0, QImage::Format_RGB32), format_(format),
      canvas_(std::make_unique<Canvas>(*this)) {
    image_.fill(Qt::white);
}

Bitmap::Bitmap(QImage pixels, Format format)
    : image_(std::move(pixels)), format_(format), canvas_(std::make_unique<Canvas>(*this)) {}

Bitmap::~Bitmap() = default;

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
