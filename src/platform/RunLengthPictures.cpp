#include "RunLengthPictures.h"

#include <QImageReader>
#include <QSize>

#include <cstdlib>

namespace platform {

namespace {

std::int64_t fourBytesAt(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

bool runLengthCoded(const QByteArray& header) {
    constexpr int kFileHeaderSize = 14;
    constexpr int kInfoHeaderSize = 40;
    if (header.size() < kFileHeaderSize + kInfoHeaderSize || !header.startsWith("BM") ||
        fourBytesAt(header, 14) < kInfoHeaderSize) {
        return false;
    }
    const std::int64_t compression = fourBytesAt(header, 30);
    return compression == kRunLength8 || compression == kRunLength4;
}

QImage readWithSkippedPixelsCleared(QImageReader& reader, const QByteArray& header) {
    QImage picture;
    if (runLengthCoded(header)) {
        QSize size = reader.size();
        // Reported as the header has it: negative for a picture stored top row first.
        size.setHeight(std::abs(size.height()));
        picture = QImage(size, reader.imageFormat());
        picture.fill(0);
    }
    if (!reader.read(&picture)) {
        return {};
    }
    return picture;
}

} // namespace platform
