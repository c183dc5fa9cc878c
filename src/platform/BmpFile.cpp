#include "BmpFile.h"

#include "Bitmap.h"
#include "Errors.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace platform {

namespace {

GraphicError notABitmap(const std::string& fileName) {
    return GraphicError("Die Datei " + quoted(fileName) + " ist keine lesbare Bitmap-Datei.");
}

} // namespace

std::unique_ptr<Bitmap> loadBmp(const std::string& fileName) {
    QImageReader reader(QString::fromStdString(fileName), "bmp");
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        if (reader.error() == QImageReader::FileNotFoundError ||
            reader.error() == QImageReader::DeviceError) {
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
        picture = bitmap.image().convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                                 Qt::ThresholdDither);
    } else {
        picture = bitmap.image().convertToFormat(QImage::Format_RGB888);
    }
    QSaveFile file(QString::fromStdString(fileName));
    const std::string failed = "Die Datei " + quoted(fileName) + " konnte nicht gespeichert werden";
    if (!file.open(QIODevice::WriteOnly)) {
        throw InOutError(failed + ": " + file.errorString().toStdString() + ".");
    }
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) {
        file.cancelWriting();
        throw InOutError(failed + ".");
    }
    if (!file.commit()) {
        throw InOutError(failed + ": " + file.errorString().toStdString() + ".");
    }
}

} // namespace platform
