/*
 * Copies the surface to the widget on each paint and passes mouse events, converted by toRecorded,
 * to the recorder. The paint and resize handlers are optional and run only when set.
 */
#include "ClientArea.h"

#include "MouseEvents.h"

#include "platform/Bitmap.h"

#include <QPainter>

ClientArea::ClientArea(platform::Bitmap& surface, MouseRecorder& recorder, QWidget* parent)
    : QWidget(parent), surface_(surface), recorder_(recorder) {
    // Without tracking, Qt reports movement only while a button is held.
    setMouseTracking(true);
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, surface_.image());
    if (painted_) {
        painted_();
    }
}

void ClientArea::resizeEvent(QResizeEvent*) {
    if (resized_) {
        resized_();
    }
}

void ClientArea::mousePressEvent(QMouseEvent* event) { recorder_.recordPress(toRecorded(*event)); }

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    recorder_.recordMoveOrRelease(toRecorded(*event));
}
