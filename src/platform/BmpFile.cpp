#include "BmpFile.h"

#include "Bitmap.h"
#include "Errors.h"

#include "BmpHeaderFields.h"
#include "PictureMemory.h"
#include "RegularFile.h"
#include "RunLengthPictures.h"
#include "SafeSave.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

GraphicError notABitmap(const std::string& fileName) {
    return GraphicError("Die Datei " + quoted(fileName) + " ist keine lesbare Bitmap-Datei.");
}

// Whether the header of an uncompressed picture promises more rows than the file holds. The
// decoder would silently return such a picture with its missing rows made up. Every size is
// worked out in 64 bits with overflow checks: the header's fields are the file's, not ours.
bool pixelRowsCutShort(const QByteArray& header, std::int64_t fileSize) {
    constexpr std::int64_t kUncompressed = 0;
    constexpr std::int64_t kBitFields = 3;
    constexpr std::int64_t kAlphaBitFields = 6;
    if (header.size() < kBmpFileHeaderSize + kBmpCoreHeaderSize || !header.startsWith("BM")) {
        return false;
    }
    const std::int64_t pixelOffset = littleEndian(header, 10, 4);
    const std::int64_t headerSize = littleEndian(header, 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bitsPerPixel = 0;
    std::int64_t compression = kUncompressed;
    if (headerSize == kBmpCoreHeaderSize) {
        width = littleEndian(header, 18, 2);
        height = littleEndian(header, 20, 2);
        bitsPerPixel = littleEndian(header, 24, 2);
    } else if (headerSize >= kBmpInfoHeaderSize &&
               header.size() >= kBmpFileHeaderSize + kBmpInfoHeaderSize) {
        width = littleEndian(header, 18, 4);
        // A negative height is a picture stored top row first.
        height = std::llabs(littleEndian(header, 22, 4));
        bitsPerPixel = littleEndian(header, 28, 2);
        compression = littleEndian(header, 30, 4);
    } else {
        return false;
    }
    if (compression != kUncompressed && compression != kBitFields &&
        compression != kAlphaBitFields) {
        return false;
    }
    std::int64_t rowBits = 0;
    std::int64_t pixelBytes = 0;
    std::int64_t end = 0;
    if (width < 0 || __builtin_mul_overflow(width, bitsPerPixel, &rowBits) ||
        __builtin_mul_overflow((rowBits + 31) / 32 * 4, height, &pixelBytes) ||
        __builtin_add_overflow(pixelOffset, pixelBytes, &end)) {
        return true;
    }
    return end > fileSize;
}

// Whether run-length coded pixel data ends before its picture does: without a record that ends
// the picture and before its last row is full. The decoder would make up the missing rows as it
// does for uncompressed ones; a picture ended early by its own record is whole. A record is two
// bytes, a count and a value; a count of 0 escapes: value 0 ends a row, 1 the picture, 2 moves
// right and down by the next two bytes, any other value is that many literal pixels, padded to
// a whole word.
bool runLengthDataCutShort(int descriptor, const QByteArray& header, std::int64_t fileSize) {
    if (!runLengthCoded(header)) {
        return false;
    }
    const std::int64_t compression = littleEndian(header, 30, 4);
    const std::int64_t width = littleEndian(header, 18, 4);
    const std::int64_t height = std::llabs(littleEndian(header, 22, 4));
    std::vector<unsigned char> buffer(std::size_t{1} << 16);
    std::int64_t bufferStart = 0;
    std::int64_t bufferEnd = 0;
    const auto byteAt = [&](std::int64_t offset, std::int64_t& byte) {
        if (offset < 0 || offset >= fileSize) {
            return false;
        }
        if (offset < bufferStart || offset >= bufferEnd) {
            const auto count =
                static_cast<std::size_t>(std::min<std::int64_t>(buffer.size(), fileSize - offset));
            if (!readFullyAt(descriptor, buffer.data(), count,
                             static_cast<std::uint64_t>(offset))) {
                return false;
            }
            bufferStart = offset;
            bufferEnd = offset + static_cast<std::int64_t>(count);
        }
        byte = buffer[static_cast<std::size_t>(offset - bufferStart)];
        return true;
    };
    std::int64_t at = littleEndian(header, 10, 4);
    std::int64_t row = 0;
    std::int64_t column = 0;
    while (row < height && !(row == height - 1 && column >= width)) {
        std::int64_t count = 0;
        std::int64_t value = 0;
        if (!byteAt(at, count) || !byteAt(at + 1, value)) {
            return true;
        }
        at += 2;
        if (count != 0) {
            column += count;
        } else if (value == 0) {
            ++row;
            column = 0;
        } else if (value == 1) {
            return false;
        } else if (value == 2) {
            std::int64_t right = 0;
            std::int64_t down = 0;
            if (!byteAt(at, right) || !byteAt(at + 1, down)) {
                return true;
            }
            at += 2;
            column += right;
            row += down;
        } else {
            const std::int64_t bytes = compression == kRunLength4 ? (value + 1) / 2 : value;
            // The literal pixels themselves must be there.
            std::int64_t last = 0;
            if (!byteAt(at + bytes - 1, last)) {
                return true;
            }
            at += (bytes + 1) / 2 * 2;
            column += value;
        }
    }
    return false;
}

} // namespace

namespace {

// Reads the picture; `visiblePart` names, from the picture's size, the rectangle of it that is
// wanted (an empty one: all of it). Only that part is decoded into the picture returned.
// `version`, when given, receives the version of the file opened.
QImage readBmp(const std::string& fileName, const std::function<QRect(QSize)>& visiblePart,
               std::optional<FileVersion>* version = nullptr) {
    // Opened by the name's own bytes, which Qt's file names could not carry when they are not
    // valid UTF-8.
    const int descriptor = openRegularFile(fileName);
    if (descriptor < 0) {
        throw InOutError("Die Datei " + quoted(fileName) + " kann nicht gelesen werden.");
    }
    if (version != nullptr) {
        *version = versionOf(descriptor);
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw InOutError("Die Datei " + quoted(fileName) + " kann nicht gelesen werden.");
    }
    constexpr qint64 kLargestHeader = 14 + 124 + 16;
    const QByteArray header = file.peek(kLargestHeader);
    QImageReader reader(&file, "bmp");
    // Only BMP: without this the reader would fall back to any format it recognises by content.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        if (reader.error() == QImageReader::DeviceError) {
            throw InOutError("Die Datei " + quoted(fileName) + " kann nicht gelesen werden.");
        }
        throw notABitmap(fileName);
    }
    QSize size = reader.size();
    // Qt's BMP reader reports the header's height as it stands, negative for a picture stored
    // top row first.
    if (size.height() < 0 && size.height() != std::numeric_limits<int>::min()) {
        size.setHeight(-size.height());
    }
    if (!size.isValid() || size.isEmpty()) {
        throw notABitmap(fileName);
    }
    const QRect whole(QPoint(0, 0), size);
    const QRect wanted = visiblePart ? visiblePart(size) & whole : whole;
    // The decoder holds the whole picture; only the wanted part is converted for the bitmap.
    const bool fits =
        pictureFitsInMemory(size, reader.imageFormat(), qint64{wanted.width()} * wanted.height());
    if (static_cast<long long>(size.width()) * size.height() > kMaxBmpPixels || !fits) {
        throw GraphicError("Das Bild in " + quoted(fileName) + " ist mit " +
                           std::to_string(size.width()) + " \u00D7 " +
                           std::to_string(size.height()) + " Pixeln zu gro\u00DF.");
    }
    if (pixelRowsCutShort(header, file.size()) ||
        runLengthDataCutShort(descriptor, header, file.size())) {
        throw GraphicError("Die Datei " + quoted(fileName) +
                           " ist unvollst\u00E4ndig: Ihre Bilddaten enden vor der letzten Zeile.");
    }
    reader.setAllocationLimit(static_cast<int>(kMaxPictureBytes >> 20));
    // Nothing of it visible: one pixel is still decoded, so that a damaged file is refused
    // wherever it lies.
    reader.setClipRect(wanted.isEmpty() ? QRect(0, 0, 1, 1) : wanted);
    const QImage picture = readWithSkippedPixelsCleared(reader, header);
    if (picture.isNull()) {
        throw notABitmap(fileName);
    }
    return wanted.isEmpty() ? QImage() : picture;
}

} // namespace

std::unique_ptr<Bitmap> loadBmp(const std::string& fileName) {
    return Bitmap::fromImage(readBmp(fileName, {}));
}

PicturePart loadVisibleBmp(const std::string& fileName, int surfaceWidth, int surfaceHeight,
                           const std::function<QPoint(QSize)>& placement,
                           std::optional<FileVersion>* readVersion) {
    QPoint corner;
    QImage picture = readBmp(
        fileName,
        [&](QSize size) {
            corner = placement(size);
            return QRect(-corner.x(), -corner.y(), surfaceWidth, surfaceHeight);
        },
        readVersion);
    const int partLeft = std::max(0, -corner.x());
    const int partTop = std::max(0, -corner.y());
    return {std::move(picture), corner.x() + partLeft, corner.y() + partTop};
}

void saveBmp(const Bitmap& bitmap, const std::string& fileName) {
    QImage picture;
    if (bitmap.isMonochrome()) {
        picture = bitmap.image().convertToFormat(
            QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, Qt::ThresholdDither);
    } else {
        picture = bitmap.image().convertToFormat(QImage::Format_RGB888);
    }
    QByteArray contents;
    QBuffer buffer(&contents);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture)) {
        throw InOutError("Die Datei " + quoted(fileName) + " konnte nicht gespeichert werden.");
    }
    saveFileSafely(fileName, contents);
}

} // namespace platform
