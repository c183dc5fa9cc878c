/*
 * Recognises run-length coded BMP headers and, for those alone, hands the decoder a zeroed image
 * to draw into.
 */
#include "RunLengthPictures.h"

#include "BmpHeaderFields.h"

#include <QImageReader>
#include <QSize>

#include <cstdlib>

namespace platform {

bool runLengthCoded(const QByteArray& header) {
    // Shorter info headers have no compression field at the place read below, so they count as not
    // coded.
    if (header.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize || !header.startsWith("BM") ||
        littleEndian(header, kBmpFileHeaderSize, 4) < kBmpInfoHeaderSize) {
        return false;
    }
    const std::int64_t compression = littleEndian(header, 30, 4);
    return compression == kRunLength8 || compression == kRunLength4;
}

QImage readWithSkippedPixelsCleared(QImageReader& reader, const QByteArray& header) {
    QImage picture;
    if (runLengthCoded(header)) {
        QSize size = reader.size();
        // Reported as the header has it: negative for a picture stored top row first.
        size.setHeight(std::abs(size.height()));
        picture = QImage(size, reader.imageFormat());
        // A new QImage's pixels are uninitialised; zero is palette index 0 in an indexed format.
        picture.fill(0);
    }
    if (!reader.read(&picture)) {
        return {};
    }
    return picture;
}

} // namespace platform
