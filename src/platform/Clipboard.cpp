#include "Clipboard.h"

#include "Bitmap.h"
#include "Errors.h"
#include "PictureMemory.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>

#include <cstdint>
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

// Whether PNG bytes declare a chunk longer than the bytes left. libpng allocates and clears
// the room a chunk declares before it reads it, with no bound of its own: a few hundred bytes
// declaring a text of 1 GB would take 1 GB.
bool pngChunkPassesTheEnd(const QByteArray& bytes) {
    static const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);
    if (!bytes.startsWith(kSignature)) {
        return false;
    }
    const auto byteAt = [&](qint64 offset) {
        return std::uint64_t{static_cast<unsigned char>(bytes[offset])};
    };
    const auto size = static_cast<std::uint64_t>(bytes.size());
    std::uint64_t offset = kSignature.size();
    // Length, type, data, checksum.
    while (offset + 8 <= size) {
        const auto at = static_cast<qint64>(offset);
        const std::uint64_t length =
            (byteAt(at) << 24) | (byteAt(at + 1) << 16) | (byteAt(at + 2) << 8) | byteAt(at + 3);
        if (offset + 12 + length > size) {
            return true;
        }
        if (bytes.mid(at + 4, 4) == "IEND") {
            return false;
        }
        offset += 12 + length;
    }
    return false;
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
        if (pngChunkPassesTheEnd(bytes)) {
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
        QImage picture = reader.read();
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
