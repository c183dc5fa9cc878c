/*
 * Lets drawing be done at any time into an off-screen bitmap, which paintEvent copies to the
 * widget. Drawing through canvas() outside a paint schedules a repaint; the paint handler draws
 * during the paint and is shown by it.
 */
#include "InfoPaintBox.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QMouseEvent>
#include <QPainter>

InfoPaintBox::InfoPaintBox(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

InfoPaintBox::~InfoPaintBox() = default;

platform::Canvas& InfoPaintBox::canvas() {
    // A renewal destroys the old bitmap, so a canvas reference must not be kept across a change of
    // size.
    if (!surface_ || surface_->width() != width() || surface_->height() != height()) {
        surface_ = std::make_unique<platform::Bitmap>(width(), height(),
                                                      platform::Bitmap::Format::Color32);
        surface_->canvas().setChangeNotifier([this] {
            drawn_ = true;
            // Drawing done by the paint handler itself is shown by this very paint.
            if (!inPaint_) {
                update();
            }
        });
        drawn_ = false;
    }
    return surface_->canvas();
}

void InfoPaintBox::paintEvent(QPaintEvent*) {
    if (painting_) {
        inPaint_ = true;
        painting_();
        inPaint_ = false;
    }
    if (drawn_ && surface_) {
        QPainter painter(this);
        painter.drawImage(0, 0, surface_->image());
    }
}

void InfoPaintBox::mousePressEvent(QMouseEvent* event) { event->accept(); }

void InfoPaintBox::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void InfoPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Releasing outside the box calls the click off; which button was released makes no
    // difference.
    if (clicked_ && rect().contains(event->position().toPoint())) {
        clicked_();
    }
}
