/*
 * Builds the main window and drives it: a timer tick copies the title and status texts from
 * DrawingState to the screen and runs TimerProc, while menu commands and keys change the state the
 * tick looks at. Menu, resize, paint and information box handlers go through runCommand, which
 * wakes the timer afterwards; key and mouse events wake it themselves. The tick puts the timer to
 * rest once two ticks in a row saw the same mouse record and nothing is left to show.
 * DrawingState.Canvas points at the form's surface or, in bitmap mode, at GrafikBMP's picture, and
 * has to be bound again at each switch.
 */
#include "Grundfenster.h"

#include "ClientArea.h"
#include "Fenster.h"
#include "ImageControl.h"
#include "InfoPaintBox.h"
#include "KeyCodes.h"
#include "StatusPanel.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ErrorDisplay.h"
#include "platform/ProgramEnd.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStringEncoder>
#include <QTimer>

#include <limits>

namespace {

constexpr int kStatusBarHeight = 22;
constexpr int kStatusPanelHeight = 18;
constexpr int kImageControlHeight = 1200;

// Sized in pixels on purpose: ShowInfo reads the box's pixelSize() back, and Qt reports -1 there
// for a font sized in points.
QFont pixelFont(const char* family, int pixelHeight, bool bold) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

StatusPanel* makeStatusPanel(QWidget* parent, const QColor& textColor) {
    auto* panel = new StatusPanel(parent);
    panel->setFont(pixelFont("Times New Roman", 16, false));
    QPalette colors = panel->palette();
    colors.setColor(QPalette::WindowText, textColor);
    panel->setPalette(colors);
    return panel;
}

constexpr int kTickInterval = 1;
// A resting timer does not tick until it is woken: whatever could change what a tick shows is
// either a handler, which wakes it, or code the event loop runs, after which the loop's check
// wakes it.
constexpr int kRestingTickInterval = std::numeric_limits<int>::max();

// Turns a member function into a callback without arguments that runs through runCommand. Both
// lambdas copy the window pointer and the handler, so the callback can be kept after this call has
// returned.
template <typename Handler> auto guarded(TGrundfenster* window, Handler handler) {
    return [window, handler] { window->runCommand([window, handler] { (window->*handler)(); }); };
}

} // namespace

// The surface is as large as the primary screen and keeps that size: resizing the window only
// moves and resizes controls and leaves the drawing as it is.
TGrundfenster::TGrundfenster()
    : formSurface_(
          std::make_unique<platform::Bitmap>(QGuiApplication::primaryScreen()->geometry().width(),
                                             QGuiApplication::primaryScreen()->geometry().height(),
                                             platform::Bitmap::Format::Color32)) {
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFont(pixelFont("Courier New", 13, false));
    resize(499, 391);

    client_ = new ClientArea(*formSurface_, mouseRecorder_, this);
    client_->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(client_);
    // Drawing only changes the surface; the notifier asks for the repaint that brings it to the
    // screen. Qt merges several update() calls into one paint event, so many small drawing steps
    // stay cheap.
    formSurface_->canvas().setChangeNotifier([this] { client_->update(); });
    formSurface_->canvas().setFont({"Courier New", -13, platform::kBlack, false});

    GrafikBMP = new ImageControl(mouseRecorder_, client_);
    GrafikBMP->setGeometry(0, 0, 1600, kImageControlHeight);

    PaintBox = new InfoPaintBox(client_);
    PaintBox->setGeometry(222, 34, 427, 427);
    PaintBox->setFont(pixelFont("Times New Roman", 23, true));
    PaintBox->setPaintHandler(guarded(this, &TGrundfenster::InformationClick1));
    PaintBox->setClickHandler(guarded(this, &TGrundfenster::PaintBoxClick));

    // Comes after GrafikBMP and PaintBox because Qt stacks later siblings on top: the image
    // control is 1200 pixels high and would otherwise cover the status bar.
    buildStatusBar();
    buildMenus();

    Timer = new QTimer(this);
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(kTickInterval);
    // Uses runHandler directly, not guarded(): runCommand would wake the timer after each tick and
    // clear lastTickMouse_, so no tick would ever find its mouse record seen before and the timer
    // could not rest.
    connect(Timer, &QTimer::timeout, this, [this] { platform::runHandler([this] { OnTimer(); }); });
    // Both widgets are watched because GrafikBMP lies over the client area and receives the mouse
    // events there itself.
    client_->installEventFilter(this);
    GrafikBMP->installEventFilter(this);
    client_->setResizeHandler(guarded(this, &TGrundfenster::OnResize));
    client_->setPaintHandler(guarded(this, &TGrundfenster::OnPaint));

    // A change that no handler made (a window of another module, a call the loop delivers)
    // still reaches the screen on the next tick.
    auto* dispatcher = QAbstractEventDispatcher::instance();
    const auto wakeIfBehind = [this] {
        if (resting_ && !showsCurrentState()) {
            wakeTimer();
        }
    };
    // Two moments are needed: aboutToBlock catches changes made by the events just handled, before
    // the loop goes to sleep, and awake catches those found when it returns from waiting.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, wakeIfBehind);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, wakeIfBehind);

    // Needs the finished controls and menus: it sets the state of the Information item, places the
    // status bar and lays out the panels and GrafikBMP.
    OnCreate();
    sinceLastTick_.start();
    Timer->start();
}

TGrundfenster::~TGrundfenster() {
    // The metrics pointer and the global Grundfenster would otherwise outlive the window they
    // point at.
    SetMainWindowMetrics(nullptr);
    if (Grundfenster == this) {
        Grundfenster = nullptr;
    }
    // Canvas is cleared only if it belongs to this window. The picture is tested first because
    // ImageControl::canvas() dereferences it, and there is none before bitmap mode was first used.
    if (DrawingState.Canvas == &formSurface_->canvas() ||
        (GrafikBMP->picture() != nullptr && DrawingState.Canvas == &GrafikBMP->canvas())) {
        DrawingState.Canvas = nullptr;
    }
    if (BitmapCreated) {
        ScreenBitmap.reset();
        BitmapCreated = false;
    }
}

void TGrundfenster::buildStatusBar() {
    Panel1 = new QFrame(client_);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(0, 329, 1600, kStatusBarHeight);
    // The status bar takes no part in mouse recording: what happens over it must not pass on
    // to the drawing area below it as a press or a movement there.
    Panel1->setAttribute(Qt::WA_NoMousePropagation);
    Panel2 = makeStatusPanel(Panel1, Qt::red);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(1);
    Panel3 = makeStatusPanel(Panel1, Qt::darkGreen);
    // The same text as panel3Text_ starts with. OnTimer compares StatusRight with that member and
    // not with the label, so the two must agree from the beginning.
    Panel3->setText(QStringLiteral(" "));
}

void TGrundfenster::buildMenus() {
    GrafikmenuTitel = menuBar()->addMenu(QStringLiteral("Aktion"));
    EingabeItem = GrafikmenuTitel->addAction(QStringLiteral("Start"));
    EingabeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(EingabeItem, &QAction::triggered, this,
            guarded(this, &TGrundfenster::EingabeItemClick));
    Information = GrafikmenuTitel->addAction(QStringLiteral("Information"));
    Information->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(Information, &QAction::triggered, this,
            guarded(this, &TGrundfenster::InformationClick));
    EndeItem = GrafikmenuTitel->addAction(QStringLiteral("Ende"));
    EndeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(EndeItem, &QAction::triggered, this, guarded(this, &TGrundfenster::EndeItemClick));

    Grafik = menuBar()->addMenu(QStringLiteral("Grafik"));
    farbigItem = Grafik->addAction(QStringLiteral("farbig"));
    connect(farbigItem, &QAction::triggered, this, guarded(this, &TGrundfenster::farbigItemClick));
    Grafikloeschen = Grafik->addAction(QStringLiteral("Grafik löschen"));
    Grafikloeschen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(Grafikloeschen, &QAction::triggered, this,
            guarded(this, &TGrundfenster::GrafikloeschenClick));
    GrafikinBitmap = Grafik->addAction(QStringLiteral("Grafik in Bitmap"));
    GrafikinBitmap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Qt flips the check mark before it emits triggered. The handler goes by BitmapMode and sets
    // the mark itself; setChecked does not emit triggered, so it does not call itself again.
    GrafikinBitmap->setCheckable(true);
    connect(GrafikinBitmap, &QAction::triggered, this,
            guarded(this, &TGrundfenster::GrafikinBitmapClick));
    BMP2Clpbrd = Grafik->addAction(QStringLiteral("Bitmap -> ClipBoard"));
    // Copying dereferences GrafikBMP's picture, which does not exist until bitmap mode is first
    // entered. GrafikinBitmapClick enables the item then.
    BMP2Clpbrd->setEnabled(false);
    connect(BMP2Clpbrd, &QAction::triggered, this, guarded(this, &TGrundfenster::BMP2ClpbrdClick));
    ClpBrd2BMP = Grafik->addAction(QStringLiteral("Clipboard -> Bitmap"));
    ClpBrd2BMP->setEnabled(false);
    connect(ClpBrd2BMP, &QAction::triggered, this, guarded(this, &TGrundfenster::ClpBrd2BMPClick));
    Grafikspeichern = Grafik->addAction(QStringLiteral("Grafik speichern"));
    Grafikspeichern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(Grafikspeichern, &QAction::triggered, this,
            guarded(this, &TGrundfenster::GrafikspeichernClick));
    Grafikladen = Grafik->addAction(QStringLiteral("Grafik laden"));
    Grafikladen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    connect(Grafikladen, &QAction::triggered, this,
            guarded(this, &TGrundfenster::GrafikladenClick));
}

void TGrundfenster::OnCreate() {
    SaveCounter = 1;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    DrawingState.ScreenWidth = screen.width();
    DrawingState.ScreenHeight = screen.height();
    DrawingState.Canvas = &formCanvas();
    // Courier New gives its characters one common width, so a single letter is enough to set the
    // text grid.
    const platform::TextSize letter = formCanvas().textExtent("T");
    DrawingState.LineHeight = letter.height;
    DrawingState.CharWidth = letter.width;
    Information->setEnabled(!DrawingState.InfoText.empty());
    // The first tick finds shownProgramName_ still empty and builds the caption anew. With no
    // Title it equals caption_, and the window title is not set a second time.
    caption_ = DrawingState.ProgramName;
    setWindowTitle(QString::fromStdString(caption_));
    SetMainWindowMetrics(this);
    Panel1->setGeometry(0, clientHeight() - Panel1->height(), clientWidth(), Panel1->height());
    OnResize();
    SetTextCursor(DrawingState.CharWidth, DrawingState.LineHeight);
    ApplyColorMode();
}

int TGrundfenster::clientWidth() const {
    return client_->width();
}
int TGrundfenster::clientHeight() const {
    return client_->height();
}
int TGrundfenster::statusBarHeight() const {
    return Panel1->height();
}
platform::Rgb TGrundfenster::backgroundColor() const {
    return platform::kWhite;
}

platform::Canvas& TGrundfenster::formCanvas() {
    return formSurface_->canvas();
}

void TGrundfenster::OnResize() {
    Panel1->setGeometry(Panel1->x(), clientHeight() - Panel1->height(), clientWidth(),
                        Panel1->height());
    const int inner = Panel1->frameWidth();
    // A bar 499 wide with a frame of 1 gives half = 249: Panel2 covers x 1 to 249, and Panel3
    // starts at 250 with width 499 - 2 - 249 = 248, leaving one pixel for the right frame. For a
    // very narrow bar the difference turns negative, hence the max with 0.
    const int half = Panel1->width() / 2;
    Panel2->setGeometry(inner, inner, half, kStatusPanelHeight);
    Panel3->setGeometry(inner + half, inner, std::max(0, Panel1->width() - 2 * inner - half),
                        kStatusPanelHeight);
    GrafikBMP->setGeometry(0, 0, clientWidth(), kImageControlHeight);
}

// Scroll bars are hidden and never scroll, so the vertical position stays 0 and the status bar
// never has to follow it.
void TGrundfenster::OnPaint() {
    ScrollReset = false;
}

// One tick: show the texts, run the hook, then decide whether to rest. Texts the hook changes are
// shown by the next tick; until then showsCurrentState() is false, which keeps the timer running.
void TGrundfenster::OnTimer() {
    sinceLastTick_.start();
    // After a wake-up the interval may be 0; this returns it to the normal pace. A resting timer
    // keeps its long interval even if a tick does run.
    if (Timer->interval() != kTickInterval && !resting_) {
        Timer->setInterval(kTickInterval);
    }
    if (DrawingState.Title != shownTitle_ || DrawingState.ProgramName != shownProgramName_) {
        shownTitle_ = DrawingState.Title;
        shownProgramName_ = DrawingState.ProgramName;
        std::string caption = shownProgramName_;
        // ProgramName "Kurve" with Title "Sinus" gives "Kurve: Sinus"; an empty Title gives
        // "Kurve" without the colon.
        if (!shownTitle_.empty()) {
            caption += ": " + shownTitle_;
        }
        if (caption != caption_) {
            caption_ = std::move(caption);
            setWindowTitle(QString::fromStdString(caption_));
        }
    }
    if (panel2Text_ != DrawingState.StatusLeft) {
        panel2Text_ = DrawingState.StatusLeft;
        Panel2->setText(QString::fromStdString(panel2Text_));
    }
    if (panel3Text_ != DrawingState.StatusRight) {
        panel3Text_ = DrawingState.StatusRight;
        Panel3->setText(QString::fromStdString(panel3Text_));
    }
    if (Panel1->x() != 0) {
        Panel1->move(0, Panel1->y());
    }
    // Taken before the hook and the recorder run. showsCurrentState() compares it with the globals
    // afterwards, so a record that changed in between prevents resting.
    const MouseRecord seen{MouseX, MouseY, MouseButtons};
    if (HookActive) {
        DrawingState.TimerProc();
        mouseRecorder_.tickSeen();
    } else {
        mouseRecorder_.releaseHeld();
    }
    // The hook has now seen this mouse record twice, and the second time it left every text as
    // this tick has just shown it: further ticks would change nothing either until an input, a
    // command or a text changes.
    const bool seenBefore = lastTickMouse_ && *lastTickMouse_ == seen;
    lastTickMouse_ = seen;
    const bool quiet = seenBefore && showsCurrentState();
    // A stopped timer is not marked as resting, since a later wakeTimer() would then treat it as
    // one that only needs its interval shortened.
    if (quiet && !resting_ && Timer->isActive()) {
        resting_ = true;
        Timer->setInterval(kRestingTickInterval);
    }
    Q_EMIT ticked();
}

bool TGrundfenster::showsCurrentState() const {
    // An empty lastTickMouse_ equals no record, so right after a wake-up the answer is false
    // whatever the texts are.
    return lastTickMouse_ == MouseRecord{MouseX, MouseY, MouseButtons} &&
           !mouseRecorder_.hasWaiting() && DrawingState.Title == shownTitle_ &&
           DrawingState.ProgramName == shownProgramName_ &&
           DrawingState.StatusLeft == panel2Text_ && DrawingState.StatusRight == panel3Text_;
}

void TGrundfenster::runCommand(const std::function<void()>& command) {
    platform::runHandler(command);
    wakeTimer();
}

void TGrundfenster::wakeTimer() {
    // Done even when the timer is not resting: the next tick then has nothing to compare with, so
    // at least two more ticks run before it can rest.
    lastTickMouse_.reset();
    if (resting_) {
        resting_ = false;
        // The first tick comes as soon as the loop has handled what woke the timer (the hook
        // then sees a movement at once), but never sooner than a tick interval after the last.
        constexpr qint64 kTickIntervalNs = kTickInterval * 1'000'000LL;
        // If the last tick began 5 ms ago, 5,000,000 ns exceed the 1,000,000 of an interval and
        // the timer fires as soon as the loop is free. After 0.3 ms it waits a full interval. On a
        // stopped timer setInterval only stores the value.
        Timer->setInterval(sinceLastTick_.nsecsElapsed() >= kTickIntervalNs ? 0 : kTickInterval);
    }
}

bool TGrundfenster::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        wakeTimer();
        break;
    default:
        break;
    }
    // The filter only looks on: unless the base class stops it, the event goes on to the widget,
    // which records it.
    return QMainWindow::eventFilter(watched, event);
}

void TGrundfenster::hidePaintBox() {
    if (PaintBox->isVisible()) {
        PaintBox->hide();
    }
}

void TGrundfenster::OnKeyDown(int virtualKey) {
    hidePaintBox();
    const auto code = KeyBufferCodeForVirtualKey(virtualKey);
    // Keys without a code add nothing here, and once the buffer is full further keys are dropped,
    // not queued.
    if (code && DrawingState.KeyBuffer.size() < kKeyBufferCapacity) {
        DrawingState.KeyBuffer += *code;
    }
}

void TGrundfenster::OnKeyPressed(char& key) {
    hidePaintBox();
    if (key == '\r') {
        // Written through the reference, so the caller sees the replaced code as well as the
        // buffer.
        key = kEnterCode;
    }
    if (DrawingState.KeyBuffer.size() < kKeyBufferCapacity) {
        DrawingState.KeyBuffer += key;
    }
    // The first character typed while the intro is shown removes it and brings the saved
    // information text back. That character stays in the buffer like any other.
    if (IntroShown) {
        ClearScreen();
        IntroShown = false;
        DrawingState.InfoText = SavedInfoText;
    }
}

void TGrundfenster::typeCharacters(const QString& text) {
    // Goes through whole code points, so a surrogate pair is not split. "ä" becomes the single
    // byte E4; a character Windows-1252 lacks, such as "Ω", is skipped.
    for (const char32_t character : text.toUcs4()) {
        // A new encoder for each character, because hasError() stays set after a failure and would
        // reject everything that follows.
        QStringEncoder toWindows1252("windows-1252");
        const QByteArray bytes = toWindows1252.encode(QString::fromUcs4(&character, 1));
        if (!toWindows1252.hasError() && bytes.size() == 1) {
            char key = bytes.at(0);
            platform::runHandler([this, &key] { OnKeyPressed(key); });
        }
    }
}

void TGrundfenster::keyPressEvent(QKeyEvent* event) {
    const int virtualKey = VirtualKeyOfQtKey(event->key());
    const QString text = event->text();
    // The key-down step comes before the character, and each runs at its own handler boundary, so
    // an error in the first does not keep the character from being typed.
    platform::runHandler([this, virtualKey] { OnKeyDown(virtualKey); });
    // A key of the key-code table types no character, whatever text the window system gives
    // it (X11 gives Delete the text "\x7f").
    const bool typesACharacter = !KeyBufferCodeForVirtualKey(virtualKey).has_value();
    if (typesACharacter && text.size() == 1) {
        typeCharacters(text);
    }
    wakeTimer();
    event->accept();
}

void TGrundfenster::inputMethodEvent(QInputMethodEvent* event) {
    typeCharacters(event->commitString());
    wakeTimer();
    event->accept();
}

void TGrundfenster::EingabeItemClick() {
    // Ticks that arrive while StartProc runs skip TimerProc and release held mouse events instead.
    // The hook is turned on again only when StartProc returns normally; an exception leaves it
    // off.
    HookActive = false;
    mouseRecorder_.releaseHeld();
    hidePaintBox();
    DrawingState.StartProc();
    HookActive = true;
}

void TGrundfenster::EndeItemClick() {
    if (platform::userMayEnd()) {
        EndAtOnce();
    }
}

void TGrundfenster::EndAtOnce() {
    // Must be set before close(), which calls closeEvent at once: the user would otherwise be
    // asked there, for EndeItemClick a second time.
    endingAtOnce_ = true;
    close();
    platform::endProgram(0);
}

void TGrundfenster::closeEvent(QCloseEvent* event) {
    if (!endingAtOnce_ && !platform::userMayEnd()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TGrundfenster::GrafikinBitmapClick() {
    // Leaving bitmap mode hides the picture but keeps it, so the next switch shows it again with
    // its content.
    if (BitmapMode) {
        BitmapMode = false;
        GrafikinBitmap->setChecked(false);
        BMP2Clpbrd->setEnabled(false);
        ClpBrd2BMP->setEnabled(false);
        GrafikBMP->hide();
        DrawingState.Canvas = &formCanvas();
        return;
    }
    BitmapMode = true;
    GrafikinBitmap->setChecked(true);
    BMP2Clpbrd->setEnabled(true);
    ClpBrd2BMP->setEnabled(ClipboardUsed);
    // Only a first switch, with no bitmap created yet, copies the form's drawing. Later ones
    // continue with the existing picture, and what was drawn on the form meanwhile is not carried
    // over.
    if (!BitmapCreated) {
        RenewScreenBitmap();
        GrafikBMP->setPictureFrom(*ScreenBitmap);
        // Leaves out the strip at the status bar: a client height of 370 and a panel height of 18
        // give 370 - 18 - 3 = 349 rows.
        const int copiedHeight = clientHeight() - Panel2->height() - 3;
        GrafikBMP->canvas().copyRect(0, 0, formCanvas(), {0, 0, clientWidth(), copiedHeight});
        BitmapCreated = true;
    }
    GrafikBMP->show();
    DrawingState.Canvas = &GrafikBMP->canvas();
    DrawingState.Canvas->setFont(formCanvas().font());
}
