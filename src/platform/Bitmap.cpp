#include "Bitmap.h"

#include "Canvas.h"

#include <utility>

namespace platform {

Bitmap::Bitmap(int width, int height, Format format)
    : image_(width > 0 ? width : 0, height > 0 ? height : 0, QImage::Format_RGB32), format_(format),
      canvas_(std::make_unique<Canvas>(*this)) {
    image_.fill(Qt::white);
}

Bitmap::~Bitmap() = default;

Bitmap::Bitmap(QImage image, Format format)
    : image_(std::move(image)), format_(format), canvas_(std::make_unique<Canvas>(*this)) {}

std::unique_ptr<Bitmap> Bitmap::fromImage(const QImage& picture) {
    const Format format = picture.depth() == 1 ? Format::Monochrome : Format::Color32;
    // Not through the public constructor: a blank picture of that size would be filled only
    // to be replaced.
    std::unique_ptr<Bitmap> bitmap(
        new Bitmap(picture.convertToFormat(QImage::Format_RGB32), format));
    if (format == Format::Monochrome) {
        // Keep the promise that a monochrome bitmap holds only black and white, whatever
        // colours the picture's two-entry table named.
        bitmap->canvas_->copyRect(0, 0, bitmap->canvas(),
                                  {0, 0, picture.width(), picture.height()});
    }
    return bitmap;
}

} // namespace platform
