#include "Clipboard.h"

#include "Bitmap.h"
#include "Errors.h"
#include "PictureMemory.h"
#include "PngChunks.h"
#include "RunLengthPictures.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>

#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

namespace {

const QLatin1String kDecodedPictureType("application/x-qt-image");

bool offersAnyPicture(const QMimeData& data) {
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        if (format.startsWith(QLatin1String("image/"))) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void refuseTooLarge(QSize size) {
    throw ClipboardError("Das Bild in der Zwischenablage ist mit " + std::to_string(size.width()) +
                         " \u00D7 " + std::to_string(size.height()) + " Pixeln zu gro\u00DF.");
}

// Decodes the first picture file the clipboard offers that a reader knows, after its header
// has shown that it fits in memory; a null picture when none decodes.
QImage decodedPictureFile(const QMimeData& data) {
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        if (!format.startsWith(QLatin1String("image/"))) {
            continue;
        }
        QByteArray bytes = data.data(format);
        const auto readEight = [&bytes](std::uint64_t offset, unsigned char* to) {
            std::memcpy(to, bytes.constData() + offset, 8);
            return true;
        };
        if (pngChunkPassesTheEnd(static_cast<std::uint64_t>(bytes.size()), readEight)) {
            continue;
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!reader.canRead()) {
            continue;
        }
        const QSize size = reader.size();
        if (size.isValid() && !pictureFitsInMemory(size, reader.imageFormat())) {
            refuseTooLarge(size);
        }
        reader.setAllocationLimit(static_cast<int>(kMaxPictureBytes >> 20));
        QImage picture = readWithSkippedPixelsCleared(reader, bytes);
        if (!picture.isNull()) {
            return picture;
        }
    }
    return {};
}

} // namespace

void copyToClipboard(const Bitmap& bitmap) {
    const QImage picture =
        bitmap.isMonochrome() ? bitmap.image().convertToFormat(QImage::Format_Mono,
                                                               {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                                               Qt::ThresholdDither)
                              : bitmap.image();
    QGuiApplication::clipboard()->setImage(picture);
}

// Another program's picture arrives as a file in one of the image types; it is decoded here,
// where its size can be checked first, rather than by Qt's clipboard, which would decode any
// size. A picture that is already decoded (put there by this program) is taken as it is.
std::unique_ptr<Bitmap> pasteFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || (!data->hasImage() && !offersAnyPicture(*data))) {
        throw ClipboardError("Die Zwischenablage enth\u00E4lt kein Bild.");
    }
    QImage picture = decodedPictureFile(*data);
    if (picture.isNull() && data->formats().contains(kDecodedPictureType)) {
        picture = qvariant_cast<QImage>(data->imageData());
        if (!picture.isNull() && !pictureFitsInMemory(picture.size(), picture.format())) {
            refuseTooLarge(picture.size());
        }
    }
    // A picture offered only in another form, a vector drawing for example, is not taken.
    if (picture.isNull()) {
        throw ClipboardError("Das Bild in der Zwischenablage ist keine Bitmap und kann nicht "
                             "eingef\u00FCgt werden.");
    }
    return Bitmap::fromImage(picture);
}

void copyTextToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

} // namespace platform
