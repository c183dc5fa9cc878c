#include "PictureMemory.h"

namespace platform {

bool pictureFitsInMemory(QSize size, QImage::Format decodedFormat, qint64 keptPixels) {
    if (size.width() < 0 || size.height() < 0 || keptPixels < 0) {
        return false;
    }
    constexpr qint64 kBitmapBytesPerPixel = 4;
    const qint64 pixels = qint64{size.width()} * size.height();
    const qint64 decodedBytesPerPixel =
        decodedFormat == QImage::Format_Invalid
            ? 2 * kBitmapBytesPerPixel
            : (QImage::toPixelFormat(decodedFormat).bitsPerPixel() + 7) / 8;
    // The decoded picture and the 32-bit bitmap made from the kept part live at the same time,
    // unless the whole picture is kept and already has the bitmap's format.
    const bool convertedInPlace = decodedFormat == QImage::Format_RGB32 && keptPixels >= pixels;
    if (pixels > kMaxPictureBytes / decodedBytesPerPixel) {
        return false;
    }
    return convertedInPlace ||
           keptPixels <= (kMaxPictureBytes - pixels * decodedBytesPerPixel) / kBitmapBytesPerPixel;
}

bool pictureFitsInMemory(QSize size, QImage::Format decodedFormat) {
    return pictureFitsInMemory(size, decodedFormat, qint64{size.width()} * size.height());
}

} // namespace platform
