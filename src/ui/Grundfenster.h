#pragma once

#include "MouseRecorder.h"

#include "kernel/DrawingState.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class ClientArea;
class ImageControl;
class InfoPaintBox;
namespace platform {
class Bitmap;
class Canvas;
} // namespace platform

// The main window: menu, drawing area, status bar and the timer that mirrors Title and the
// status texts and runs the timer hook.
class TGrundfenster : public QMainWindow, public MainWindowMetrics {
    Q_OBJECT

  public:
    // Builds the form and runs its creation handler. The window is not shown yet.
    TGrundfenster();
    ~TGrundfenster() override;

    int clientWidth() const override;
    int clientHeight() const override;
    int statusBarHeight() const override;
    platform::Rgb backgroundColor() const override;

    platform::Canvas& formCanvas();
    ImageControl* GrafikBMP = nullptr;
    InfoPaintBox* PaintBox = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Panel2 = nullptr;
    QLabel* Panel3 = nullptr;
    QTimer* Timer = nullptr;

    QMenu* GrafikmenuTitel = nullptr;
    QAction* EingabeItem = nullptr;
    QAction* Information = nullptr;
    QAction* EndeItem = nullptr;
    QMenu* Grafik = nullptr;
    QAction* farbigItem = nullptr;
    QAction* Grafikloeschen = nullptr;
    QAction* GrafikinBitmap = nullptr;
    QAction* BMP2Clpbrd = nullptr;
    QAction* ClpBrd2BMP = nullptr;
    QAction* Grafikspeichern = nullptr;
    QAction* Grafikladen = nullptr;

    void OnTimer();
    void OnResize();
    void OnPaint();
    void OnKeyDown(int virtualKey);
    // The character as one Windows-1252 byte; Enter arrives as 13.
    void OnKeyPressed(char& key);
    void EingabeItemClick();
    void EndeItemClick();
    void GrafikinBitmapClick();

    // The "Grafik" menu's commands.
    void farbigItemClick();
    void GrafikloeschenClick();
    void BMP2ClpbrdClick();
    void ClpBrd2BMPClick();
    void GrafikspeichernClick();
    void GrafikladenClick();
    // Puts GrafikBMP's whole picture on the clipboard and sets ClipboardUsed.
    void CopyToClipboard();
    // Replaces GrafikBMP's picture by the clipboard's and binds Canvas to it, keeping the font's
    // name and size. A clipboard without a bitmap raises platform::ClipboardError and changes
    // nothing.
    void PasteFromClipboard();

    // The information box: the menu command, the box's paint handler and its click handler.
    void InformationClick();
    void InformationClick1();
    void PaintBoxClick();

    MouseRecorder& mouseRecorder() { return mouseRecorder_; }

  protected:
    // Every key reaches the form first: no control of the window takes the keyboard focus.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnCreate();
    void buildMenus();
    void buildStatusBar();
    void hidePaintBox();

    MouseRecorder mouseRecorder_;
    std::unique_ptr<platform::Bitmap> formSurface_;
    ClientArea* client_ = nullptr;
    std::string caption_;
    std::string panel2Text_;
    std::string panel3Text_ = " ";
};
