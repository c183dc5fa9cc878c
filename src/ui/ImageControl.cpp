/*
 * Shows the bitmap it owns and passes mouse events over it to the shared recorder. Changes to the
 * bitmap's canvas come back through a notifier that asks for a repaint. The recorder is held by
 * reference and must outlive the control's mouse handling.
 */
#include "ImageControl.h"

#include "MouseEvents.h"
#include "MouseRecorder.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

ImageControl::ImageControl(MouseRecorder& recorder, QWidget* parent)
    : QWidget(parent), recorder_(recorder) {
    // Without tracking, Qt reports movements only while a button is held down.
    setMouseTracking(true);
}

ImageControl::~ImageControl() = default;

void ImageControl::setPictureFrom(const platform::Bitmap& model) {
    setPicture(std::make_unique<platform::Bitmap>(model.width(), model.height(), model.format()));
}

void ImageControl::setPicture(std::unique_ptr<platform::Bitmap> picture) {
    picture_ = std::move(picture);
    // The notifier belongs to the canvas, so each new bitmap needs its own; without it, drawing
    // would not reach the screen. A null picture is not allowed here.
    picture_->canvas().setChangeNotifier([this] { update(); });
    update();
}

platform::Canvas& ImageControl::canvas() {
    return picture_->canvas();
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (picture_) {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_->image());
        // Where a picture smaller than the control (a pasted one) does not reach, the form's
        // colour shows, as it does behind the form's drawing: that drawing stays hidden.
        const QRegion beside =
            QRegion(rect()).subtracted(QRect(QPoint(0, 0), picture_->image().size()));
        for (const QRect& part : beside) {
            painter.fillRect(part, Qt::white);
        }
    }
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    recorder_.recordPress(toRecorded(*event));
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    recorder_.recordMoveOrRelease(toRecorded(*event));
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    recorder_.recordMoveOrRelease(toRecorded(*event));
}
