/*
 * Paints two small icons in code, each from an enabled and a disabled pixmap. The picture
 * functions start from a transparent square and draw shapes at fixed coordinates that suit its
 * size, so a change to a size constant needs new coordinates too. iconOf then files the two
 * pixmaps under Qt's normal and disabled modes.
 */
#include "ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

namespace {

QPixmap transparentPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The centre line of the mark. A 3-wide round pen adds 1.5 on each side, so it spans x from 1.5 to
// 16.5 and stays inside the 18 pixels.
QPainterPath checkMarkStroke() {
    QPainterPath stroke;
    stroke.moveTo(3.0, 9.5);
    stroke.lineTo(7.0, 13.5);
    stroke.lineTo(15.0, 4.0);
    return stroke;
}

QPixmap checkMarkPicture(bool enabled) {
    QPixmap pixmap = transparentPixmap(kCheckMarkSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (enabled) {
        painter.setPen(QPen(QColor(0, 150, 0), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(checkMarkStroke());
        return pixmap;
    }
    // The disabled picture is the outline of the mark's stroke.
    QPainterPathStroker stroker;
    stroker.setWidth(3.0);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.setPen(QPen(QColor(128, 128, 128), 1.0));
    painter.setBrush(Qt::NoBrush);
    // simplified() merges overlapping parts of the stroke, so that no inner lines show at the
    // bend.
    painter.drawPath(stroker.createStroke(checkMarkStroke()).simplified());
    return pixmap;
}

QPixmap prohibitionPicture(bool enabled) {
    const QColor signColor = enabled ? QColor(220, 0, 0) : QColor(160, 160, 160);
    const QColor markColor = enabled ? QColor(0, 0, 0) : QColor(110, 110, 110);
    QPixmap pixmap = transparentPixmap(kProhibitionSize);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(markColor);
    // The bar and its dot are drawn before antialiasing is switched on, which keeps their edges on
    // whole pixels.
    painter.drawRect(7, 3, 2, 7);
    painter.drawRect(7, 11, 2, 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(signColor, 2.0));
    painter.setBrush(Qt::NoBrush);
    // The 2-wide pen reaches 1 beyond the ellipse, so the ring fills 0 to 16 exactly.
    painter.drawEllipse(QRectF(1.0, 1.0, 14.0, 14.0));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    return pixmap;
}

QIcon iconOf(const QPixmap& normal, const QPixmap& disabled) {
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

} // namespace

QIcon CheckMarkIcon() {
    return iconOf(checkMarkPicture(true), checkMarkPicture(false));
}

QIcon ProhibitionIcon() {
    return iconOf(prohibitionPicture(true), prohibitionPicture(false));
}
