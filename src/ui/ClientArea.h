#pragma once

#include <QWidget>

#include <functional>

namespace platform {
class Bitmap;
}
class MouseRecorder;

// The form's client area. Qt draws on a widget only while painting it, so the form's own
// canvas is a screen-sized bitmap that this area paints; what is drawn on it stays until it is
// drawn over. Presses and movements over it are recorded, releases are not.
class ClientArea : public QWidget {
    Q_OBJECT

  public:
    ClientArea(platform::Bitmap& surface, MouseRecorder& recorder, QWidget* parent);

    void setResizeHandler(std::function<void()> handler) { resized_ = std::move(handler); }
    void setPaintHandler(std::function<void()> handler) { painted_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    platform::Bitmap& surface_;
    MouseRecorder& recorder_;
    std::function<void()> resized_;
    std::function<void()> painted_;
};
