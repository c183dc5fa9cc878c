#include "Clipboard.h"

#include "Bitmap.h"
#include "Errors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace platform {

namespace {

bool offersAnyPicture(const QMimeData& data) {
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        if (format.startsWith(QLatin1String("image/"))) {
            return true;
        }
    }
    return false;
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

std::unique_ptr<Bitmap> pasteFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || (!data->hasImage() && !offersAnyPicture(*data))) {
        throw ClipboardError("Die Zwischenablage enth\u00E4lt kein Bild.");
    }
    const QImage picture = data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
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
