#include "StatusPanel.h"

#include <QFontMetricsF>
#include <QPainter>

StatusPanel::StatusPanel(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
}

void StatusPanel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    update();
}

QRect StatusPanel::textRect() const {
    QRect rect = contentsRect();
    if (frameWidth() > 0) {
        rect.setLeft(rect.left() + fontMetrics().horizontalAdvance(u'x') / 2);
    }
    return rect;
}

void StatusPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    drawFrame(&painter);
    if (text_.isEmpty()) {
        return;
    }
    // One line centred as the text layout centres it: the line's height is the font's ascent
    // plus descent, and glyphs reaching beyond the rectangle are cut at its edge.
    const QRect rect = textRect();
    const QFontMetricsF metrics(font());
    const qreal lineTop = rect.top() + (rect.height() - (metrics.ascent() + metrics.descent())) / 2;
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPointF(rect.left(), lineTop + metrics.ascent()), text_);
}
