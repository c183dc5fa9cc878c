#include "Bitmap.h"

#include "BlankPictures.h"
#include "Canvas.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// A picture of screen size is written all over as soon as it is made white; its memory comes
// from BlankPictures, white already where it was prepared.
QImage blankImage(int width, int height, bool& white) {
    void* pixels = takePictureMemory(width, height, white);
    if (pixels == nullptr) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    return QImage(
        static_cast<uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32,
        [](void* memory) { releasePictureMemory(memory); }, pixels);
}

bool holdsOnlyBlackAndWhite(const QImage& picture) {
    const QList<QRgb> colors = picture.colorTable();
    return std::all_of(colors.begin(), colors.end(), [](QRgb color) {
        const QRgb opaque = color | 0xFF000000u;
        return opaque == qRgb(0, 0, 0) || opaque == qRgb(255, 255, 255);
    });
}

} // namespace

Bitmap::Bitmap(int width, int height, Format format) : format_(format) {
    bool white = false;
    image_ = blankImage(width > 0 ? width : 0, height > 0 ? height : 0, white);
    if (!white) {
        image_.fill(Qt::white);
    }
    canvas_ = std::make_unique<Canvas>(*this);
}

Bitmap::~Bitmap() = default;

Bitmap::Bitmap(QImage image, Format format)
    : image_(std::move(image)), format_(format), canvas_(std::make_unique<Canvas>(*this)) {}

QImage Bitmap::opaquePixels(const QImage& picture) {
    if (!picture.hasAlphaChannel()) {
        return picture.convertToFormat(QImage::Format_RGB32);
    }
    // A plain conversion would drop the transparency and leave the colour values beneath it,
    // black as a rule.
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, picture);
    return onWhite;
}

std::unique_ptr<Bitmap> Bitmap::fromImage(const QImage& picture) {
    // Only a picture in black and white becomes a monochrome bitmap; a one-bit picture with
    // other colours keeps them, and a monochrome surface reduces them when it is drawn on.
    const Format format = picture.depth() == 1 && holdsOnlyBlackAndWhite(picture)
                              ? Format::Monochrome
                              : Format::Color32;
    // Made from the converted pixels directly, so that no blank picture of the same size is
    // allocated first.
    return std::unique_ptr<Bitmap>(new Bitmap(opaquePixels(picture), format));
}

} // namespace platform
