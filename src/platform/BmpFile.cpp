#include "BmpFile.h"

#include "Bitmap.h"
#include "Errors.h"
#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

GraphicError notABitmap(const std::string& fileName) {
    return GraphicError("Die Datei " + quoted(fileName) + " ist keine lesbare Bitmap-Datei.");
}

std::int64_t littleEndian(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return size == 4 ? static_cast<std::int32_t>(value) : static_cast<std::int64_t>(value);
}

// Whether the header of an uncompressed picture promises more rows than the file holds. The
// decoder would silently return such a picture with its missing rows made up.
bool pixelRowsCutShort(const QByteArray& header, std::int64_t fileSize) {
    constexpr int kFileHeaderSize = 14;
    constexpr int kCoreHeaderSize = 12;
    constexpr int kInfoHeaderSize = 40;
    constexpr std::int64_t kUncompressed = 0;
    constexpr std::int64_t kBitFields = 3;
    if (header.size() < kFileHeaderSize + kCoreHeaderSize) {
        return false;
    }
    const std::int64_t pixelOffset = littleEndian(header, 10, 4);
    const std::int64_t headerSize = littleEndian(header, 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bitsPerPixel = 0;
    std::int64_t compression = kUncompressed;
    if (headerSize == kCoreHeaderSize) {
        width = littleEndian(header, 18, 2);
        height = littleEndian(header, 20, 2);
        bitsPerPixel = littleEndian(header, 24, 2);
    } else if (headerSize >= kInfoHeaderSize &&
               header.size() >= kFileHeaderSize + kInfoHeaderSize) {
        width = littleEndian(header, 18, 4);
        height = std::llabs(littleEndian(header, 22, 4));
        bitsPerPixel = littleEndian(header, 28, 2);
        compression = littleEndian(header, 30, 4);
    } else {
        return false;
    }
    if (compression != kUncompressed && compression != kBitFields) {
        return false;
    }
    const std::int64_t bytesPerRow = (width * bitsPerPixel + 31) / 32 * 4;
    return pixelOffset + bytesPerRow * height > fileSize;
}

} // namespace

std::unique_ptr<Bitmap> loadBmp(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        throw InOutError("Die Datei " + quoted(fileName) + " kann nicht gelesen werden.");
    }
    const QByteArray header = file.peek(64);
    QImageReader reader(&file, "bmp");
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        if (reader.error() == QImageReader::DeviceError) {
            throw InOutError("Die Datei " + quoted(fileName) + " kann nicht gelesen werden.");
        }
        throw notABitmap(fileName);
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        throw notABitmap(fileName);
    }
    if (static_cast<long long>(size.width()) * size.height() > kMaxBmpPixels) {
        throw GraphicError("Das Bild in " + quoted(fileName) + " ist mit " +
                           std::to_string(size.width()) + " \u00D7 " +
                           std::to_string(size.height()) + " Pixeln zu gro\u00DF.");
    }
    if (pixelRowsCutShort(header, file.size())) {
        throw GraphicError("Die Datei " + quoted(fileName) +
                           " ist unvollst\u00E4ndig: Ihre Bilddaten enden vor der letzten Zeile.");
    }
    reader.setAllocationLimit(0);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw notABitmap(fileName);
    }
    return Bitmap::fromImage(picture);
}

void saveBmp(const Bitmap& bitmap, const std::string& fileName) {
    QImage picture;
    if (bitmap.isMonochrome()) {
        picture = bitmap.image().convertToFormat(
            QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, Qt::ThresholdDither);
    } else {
        picture = bitmap.image().convertToFormat(QImage::Format_RGB888);
    }
    const std::string failed = "Die Datei " + quoted(fileName) + " konnte nicht gespeichert werden";
    refuseUnsafeSaveTarget(fileName, failed);
    QSaveFile file(QString::fromStdString(fileName));
    // Qt's own reasons are English; the user is told in German what can be told for sure.
    if (!file.open(QIODevice::WriteOnly)) {
        const QDir folder = QFileInfo(file.fileName()).absoluteDir();
        if (!folder.exists()) {
            throw InOutError(failed + ": Den Ordner " +
                             quoted(QDir::toNativeSeparators(folder.path()).toStdString()) +
                             " gibt es nicht.");
        }
        throw InOutError(failed + ": Sie l\u00E4sst sich dort nicht anlegen.");
    }
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) {
        file.cancelWriting();
        throw InOutError(failed + ".");
    }
    if (!file.commit()) {
        throw InOutError(failed + ": Beim Schreiben ist ein Fehler aufgetreten.");
    }
}

} // namespace platform
