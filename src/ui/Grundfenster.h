#pragma once

#include "MouseRecorder.h"

#include "kernel/DrawingState.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QFrame;
class QMenu;
class QTimer;
class ClientArea;
class ImageControl;
class InfoPaintBox;
class StatusPanel;
namespace platform {
class Bitmap;
class Canvas;
} // namespace platform

// The main window: menu, drawing area, status bar and the timer that mirrors Title and the
// status texts and runs the timer hook.
//
// The timer ticks every millisecond while anything can change. After a tick that had nothing
// to show and whose hook saw the same mouse record as on the tick before and changed no text,
// with no mouse event waiting to be recorded, it rests (does not tick) until a mouse event over
// the drawing area, a key, or any handler the window runs wakes it, or the event loop, about to
// wait or just awake, finds a text or the mouse record other than the last tick left them. This
// relies on the timer hook being a function of the mouse record and of state that only handlers
// and the hook itself change, as TrackMouse is.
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
    StatusPanel* Panel2 = nullptr;
    StatusPanel* Panel3 = nullptr;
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
    // Ends the program once platform::userMayEnd agrees.
    void EndeItemClick();
    // Ends the program without asking: for an end from outside.
    void EndAtOnce();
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

    // Brings a resting timer back to ticking every millisecond; does nothing otherwise, and
    // never starts a timer that has been stopped.
    void wakeTimer();
    // Runs a menu command at the handler boundary (platform::runHandler: an error is shown and
    // the program goes on), then wakes a resting timer, as the command may change what the next
    // tick shows.
    void runCommand(const std::function<void()>& command);
    bool isTimerResting() const { return resting_; }

  Q_SIGNALS:
    // After every tick, once the timer hook has run: for commands whose state follows it.
    void ticked();

  protected:
    // Every key reaches the form first: no control of the window takes the keyboard focus.
    void keyPressEvent(QKeyEvent* event) override;
    // A character composed from several keys (a dead key and a letter) comes from the input
    // method, not as a key event.
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Mouse events over the drawing area wake the timer before they are recorded.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close by the window frame asks platform::userMayEnd first; EndAtOnce's does not.
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnCreate();
    void buildMenus();
    void buildStatusBar();
    void hidePaintBox();
    // Whether the texts and the mouse record are still those the last tick showed and saw, and
    // no mouse event waits to be recorded behind them.
    bool showsCurrentState() const;
    // OnKeyPressed for each character of `text` that Windows-1252 can hold.
    void typeCharacters(const QString& text);

    MouseRecorder mouseRecorder_;
    std::unique_ptr<platform::Bitmap> formSurface_;
    ClientArea* client_ = nullptr;
    std::string caption_;
    std::string panel2Text_;
    std::string panel3Text_ = " ";
    bool endingAtOnce_ = false;

    struct MouseRecord {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t buttons = 0;
        bool operator==(const MouseRecord&) const = default;
    };
    // What the last tick's caption was made of, and the mouse record its hook saw (none right
    // after a wake-up, so that the hook always sees a new state twice before the timer rests).
    std::string shownTitle_;
    std::string shownProgramName_;
    std::optional<MouseRecord> lastTickMouse_;
    bool resting_ = false;
    QElapsedTimer sinceLastTick_;
};
