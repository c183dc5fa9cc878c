#pragma once

#include <QWidget>

#include <memory>

namespace platform {
class Bitmap;
class Canvas;
} // namespace platform
class MouseRecorder;

// The image control that shows the drawing's bitmap unscaled from its top-left corner, in the
// form's colour beyond it, and records every press, movement and release over it. Without a
// bitmap it shows nothing of its own.
class ImageControl : public QWidget {
    Q_OBJECT

  public:
    ImageControl(MouseRecorder& recorder, QWidget* parent);
    ~ImageControl() override;

    // Gives the control a blank bitmap of the same size and colour format as the model.
    void setPictureFrom(const platform::Bitmap& model);
    // Takes the bitmap itself; the one held before is released.
    void setPicture(std::unique_ptr<platform::Bitmap> picture);
    platform::Bitmap* picture() { return picture_.get(); }
    // The canvas of the picture; the control must hold one.
    platform::Canvas& canvas();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    MouseRecorder& recorder_;
    std::unique_ptr<platform::Bitmap> picture_;
};
