#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class Bitmap;
class Canvas;
} // namespace platform

// The paint box that serves as the information box. It lies above the image control and takes
// every mouse event over it, so that nothing is recorded there. Its canvas is a bitmap of its
// own size that it shows only once something has been drawn on it.
class InfoPaintBox : public QWidget {
    Q_OBJECT

  public:
    explicit InfoPaintBox(QWidget* parent);
    ~InfoPaintBox() override;

    void setClickHandler(std::function<void()> handler) { clicked_ = std::move(handler); }
    void setPaintHandler(std::function<void()> handler) { painting_ = std::move(handler); }

    // The box's canvas at its current size; renewed when the size changes.
    platform::Canvas& canvas();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::unique_ptr<platform::Bitmap> surface_;
    bool drawn_ = false;
    bool inPaint_ = false;
    std::function<void()> clicked_;
    std::function<void()> painting_;
};
