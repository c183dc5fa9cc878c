/*
 * Checks the main window's behaviour outside the picture commands: caption and status bar, the
 * start and timer hooks, key codes, mouse recording, bitmap mode, the values set at program start,
 * and the menu. The window's timer handler is the centre: a tick shows the texts and then runs the
 * hook, which reads the mouse from global variables. Nearly all tests call that handler by hand
 * through tick, so that they decide which events fall between two ticks. The hooks are plain
 * functions, so what they observe is kept in variables at the top and compared after the ticks.
 * init and cleanup give each test a window of its own.
 */
#include "support/TestWindow.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/InfoPaintBox.h"
#include "ui/StatusPanel.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ErrorDisplay.h"
#include "platform/Errors.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One entry for each tick that ran the hook. An empty list therefore means that the hook never
// ran, and the order of the entries is the order in which a program would have seen the buttons.
std::vector<int> buttonsSeenByHook;
int startProcCalls = 0;
// Starts as true, the value the test does not want, so it cannot pass if the start hook never
// runs.
bool hookActiveDuringStart = true;

void recordingTimerProc() { buttonsSeenByHook.push_back(MouseButtons); }
void recordingStartProc() {
    ++startProcCalls;
    hookActiveDuringStart = HookActive;
}
// Fails the way a program's own reading of a file would, to see how the window deals with an
// exception from the hook.
void failingStartProc() { throw platform::InOutError("Lesefehler: Testdatei"); }

// What the window showed while the timer hook ran; the hook then writes new texts.
struct ShownDuringHook {
    QString caption;
    QString panel2;
    QString panel3;
    // No expected position is negative, so this value reveals a hook that was not run.
    int panel1Left = -1;
};
ShownDuringHook shownDuringHook;

void snapshottingTimerProc() {
    // The snapshot comes before the new texts are written; the other way round it could not tell
    // what the window had shown by itself.
    shownDuringHook = {Grundfenster->windowTitle(), Grundfenster->Panel2->text(),
                       Grundfenster->Panel3->text(), Grundfenster->Panel1->x()};
    DrawingState.StatusLeft = "links neu";
    DrawingState.StatusRight = "rechts neu";
}

// `button` is the one that changed and `held` the state after the event: a press includes its own
// button, a release no longer does, and a move changes none. Sending directly reaches the given
// widget at once and allows any combination, such as two buttons held.
void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// init runs before each test and each data row, cleanup after it. The hooks and texts set in
// DrawingState are not put back by the tests themselves, which count on a newly opened test window
// to start without them.
class GrundfensterTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TGrundfenster> window;
    std::vector<std::string> errors;

    // One tick, driven by hand so that the test decides when the hook samples the mouse.
    void tick() { window->OnTimer(); }

  private Q_SLOTS:
    void init() {
        buttonsSeenByHook.clear();
        startProcCalls = 0;
        errors.clear();
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
        // The folder has a dot in its name on purpose. Cutting an extension at that dot would
        // spoil the program name, which the caption tests expect to be "spektrum".
        window = openTestWindow("/opt/kurs.2000/spektrum");
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        window.reset();
        // The hook that takes the snapshot reaches the window through this pointer, so it must not
        // go on pointing at the destroyed one.
        Grundfenster = nullptr;
        platform::setErrorSink({});
    }

    void captionFollowsTitleOnTheRunningTimer() {
        // The real timer runs here, while the other tests call its handler by hand. QTRY_COMPARE
        // keeps the event loop going and looks again until the caption fits or its waiting time is
        // over.
        window->Timer->start();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("spektrum"));
        DrawingState.Title = "Eichung des Spektrums";
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("spektrum: Eichung des Spektrums"));
        // An emptied title takes the colon away with it and does not leave "spektrum: " behind.
        DrawingState.Title.clear();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("spektrum"));
    }

    void panelsShowTheStatusTexts() {
        // The right panel starts with a single blank and not with an empty text.
        QCOMPARE(window->Panel3->text(), QStringLiteral(" "));
        DrawingState.StatusLeft = " Wert1 = 12";
        DrawingState.StatusRight = " lambda = 630.20000 nm";
        tick();
        QCOMPARE(window->Panel2->text(), QStringLiteral(" Wert1 = 12"));
        QCOMPARE(window->Panel3->text(), QStringLiteral(" lambda = 630.20000 nm"));
    }

    void statusBarLaysOutAlongTheClientArea() {
        const int clientHeight = window->clientHeight();
        QCOMPARE(window->Panel1->height(), 22);
        QCOMPARE(window->Panel1->y(), clientHeight - 22);
        QCOMPARE(window->Panel1->width(), window->clientWidth());
        // Whole-number division: a bar of 801 pixels would give the left panel 400.
        QCOMPARE(window->Panel2->width(), window->Panel1->width() / 2);
        // The height for drawing leaves out the 22 pixels of the bar, while the width is that of
        // the full client area.
        QCOMPARE(GraphHeight(), clientHeight - 22);
        QCOMPARE(GraphWidth(), window->clientWidth());
    }

    void tickPutsAStatusBarMovedSidewaysBack() {
        // 35 stands for any shift to the side; the next tick has to undo it.
        window->Panel1->move(35, window->Panel1->y());
        tick();
        QCOMPARE(window->Panel1->x(), 0);
    }

    // HookActive is false while the start hook runs, so that a tick during its prompts cannot call
    // the timer hook, and true again when it returns.
    void startRunsTheStartHookWithTheTimerHookHeldOff() {
        DrawingState.StartProc = recordingStartProc;
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(startProcCalls, 1);
        QVERIFY(!hookActiveDuringStart);
        QVERIFY(HookActive);
    }

    void failedStartShowsItsErrorAndKeepsTheTimerHookOff() {
        DrawingState.StartProc = failingStartProc;
        // Set although the start fails, so that the tick at the end has a hook it could call.
        DrawingState.TimerProc = recordingTimerProc;
        window->EingabeItem->trigger();
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors.front(), std::string("Lesefehler: Testdatei"));
        // The exception ends up as one message and leaves the timer hook switched off; the tick
        // below confirms that this flag really stops it.
        QVERIFY(!HookActive);
        tick();
        QVERIFY(buttonsSeenByHook.empty());
    }

    // Each key as X11 delivers it, with its text: a key of the key-code table adds its code and
    // no character, whatever text it carries, and leaves the start-up text on screen.
    void keyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("endsStartUpText");
        // Turns a key code into the one-character text with which the buffer is compared.
        const auto code = [](int value) { return QString(QChar(value)); };
        // The start-up text ends with Enter, with Escape and with keys that give a character.
        // Function, arrow and editing keys leave it there, though they add their codes too.
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "\r" << code(23) << true;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << code(23) << true;
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << "" << code(13) << false;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << "" << code(14) << false;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << "" << code(15) << false;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << "" << code(16) << false;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "" << code(17) << false;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << "" << code(18) << false;
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 0 << "" << code(19) << false;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0 << "" << code(20) << false;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << "" << code(21) << false;
        // Comes with the character 0x7F as its text. Just the code 22 may reach the buffer, not
        // both.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "\x7f" << code(22) << false;
        QTest::newRow("keypad Delete")
            << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << "" << code(22) << false;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "" << code(1) << false;
        QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << "" << code(1)
                                  << false;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << "" << code(12) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b" << code(27) << true;
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << QStringLiteral("a") << true;
        // The buffer holds one byte for a character, so ä is the single byte 0xE4 and not the two
        // of UTF-8.
        QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << 0 << QString::fromUtf8("ä")
                                << QString::fromLatin1("\xE4") << true;
        // A modifier pressed alone adds nothing and does not end the start-up text either.
        QTest::newRow("shift") << int(Qt::Key_Shift) << 0 << "" << QString() << false;
    }

    void keyCodes() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, added);
        QFETCH(bool, endsStartUpText);
        // Switched on by hand, as the start-up text itself is not needed to see whether a key ends
        // it.
        IntroShown = true;
        // Built by hand because the row decides which text goes with the key; a simulated key
        // click would work out a text of its own.
        QKeyEvent press(QEvent::KeyPress, key, static_cast<Qt::KeyboardModifiers>(modifiers), text);
        QApplication::sendEvent(window.get(), &press);
        // Length and data are passed separately and read as Latin-1, so each byte becomes one
        // character and control codes are compared like letters.
        QCOMPARE(QString::fromLatin1(DrawingState.KeyBuffer.data(),
                                     static_cast<qsizetype>(DrawingState.KeyBuffer.size())),
                 added);
        QCOMPARE(IntroShown, !endsStartUpText);
    }

    void keyBufferHoldsAtMost255() {
        // One place is left. 'a' fills it, then 'b' and the code of F1 are dropped. The last
        // element is still 'a', so the buffer refuses new keys when full and does not push out old
        // ones.
        DrawingState.KeyBuffer = std::string(254, 'x');
        QTest::keyClick(window.get(), Qt::Key_A);
        QCOMPARE(DrawingState.KeyBuffer.size(), std::size_t{255});
        QTest::keyClick(window.get(), Qt::Key_B);
        QTest::keyClick(window.get(), Qt::Key_F1);
        QCOMPARE(DrawingState.KeyBuffer.size(), std::size_t{255});
        QCOMPARE(DrawingState.KeyBuffer.back(), 'a');
    }

    void startUpTextEndsAtTheFirstCharacterKey() {
        IntroShown = true;
        // The ampersand must arrive in InfoText unchanged, although menus and labels give it a
        // meaning of its own.
        SavedInfoText = "Spektrum & Test";
        // Drawn to see when the surface is emptied: not at F1 or Left, which add just key codes,
        // but at the first letter.
        DrawingState.Canvas->setPixel(5, 5, platform::kBlack);
        QTest::keyClick(window.get(), Qt::Key_F1);
        QTest::keyClick(window.get(), Qt::Key_Left);
        QVERIFY(IntroShown);
        QVERIFY(!window->PaintBox->isVisible());
        QCOMPARE(DrawingState.Canvas->pixel(5, 5), platform::kBlack);
        QTest::keyClick(window.get(), Qt::Key_X);
        QVERIFY(!IntroShown);
        QCOMPARE(DrawingState.InfoText, std::string("Spektrum & Test"));
        QCOMPARE(DrawingState.Canvas->pixel(5, 5), platform::kWhite);
    }

    void bitmapModeRecordsPressMoveAndRelease() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        ImageControl* image = window->GrafikBMP;
        // The left button counts 1 and the right 2, so both together give 3.
        sendMouse(image, QEvent::MouseButtonPress, {40, 50}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(MouseButtons, 1);
        QCOMPARE(MouseX, 40);
        QCOMPARE(MouseY, 50);
        // Button states that follow each other between two ticks wait their turn for the hook. A
        // tick here lets it take the press, so the changes that follow show in MouseButtons at
        // once.
        tick();
        sendMouse(image, QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(MouseX, 60);
        QCOMPARE(MouseButtons, 1);
        sendMouse(image, QEvent::MouseMove, {61, 50}, Qt::NoButton,
                  Qt::LeftButton | Qt::RightButton);
        QCOMPARE(MouseButtons, 3);
        tick();
        // The left button comes up while the right one stays down, so 2 must remain of the 3.
        sendMouse(image, QEvent::MouseButtonRelease, {61, 50}, Qt::LeftButton, Qt::RightButton);
        QCOMPARE(MouseButtons, 2);
        tick();
        // The middle button has no value in MouseButtons, and held alone it reads as no button.
        sendMouse(image, QEvent::MouseMove, {62, 50}, Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(MouseButtons, 0);
    }

    // The form differs from the bitmap: a release leaves MouseButtons at 1, and the next movement,
    // which carries the real state of the buttons, brings it to 0.
    void formRecordsPressButNotRelease() {
        window->PaintBox->hide();
        QWidget* client = window->centralWidget();
        sendMouse(client, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(MouseButtons, 1);
        tick();
        sendMouse(client, QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(MouseButtons, 1);
        sendMouse(client, QEvent::MouseMove, {31, 40}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(MouseButtons, 0);
        QCOMPARE(MouseX, 31);
    }

    void nothingIsRecordedOverTheInformationBox() {
        window->GrafikinBitmapClick();
        QVERIFY(window->PaintBox->isVisible());
        // Converted to the window's coordinates, because the click goes to the window as a whole
        // and Qt looks up the widget below the point. Sent straight to one widget, it could not
        // show that the box covers the drawing area.
        const QPoint insideBox =
            window->PaintBox->mapTo(window.get(), window->PaintBox->rect().center());
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, insideBox);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, insideBox);
        QCOMPARE(MouseButtons, 0);
        QCOMPARE(MouseX, 0);
    }

    // The status bar lies over the drawing area, but takes no part in mouse recording.
    void nothingIsRecordedOverTheStatusBar_data() {
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("bitmapMode");
        // Three places in two modes give six rows, since form and bitmap record the mouse in
        // different ways.
        for (const bool bitmapMode : {false, true}) {
            const char* mode = bitmapMode ? "bitmap" : "form";
            QTest::addRow("Panel1 frame, %s", mode) << 1 << bitmapMode;
            QTest::addRow("Panel2, %s", mode) << 2 << bitmapMode;
            QTest::addRow("Panel3, %s", mode) << 3 << bitmapMode;
        }
    }

    void nothingIsRecordedOverTheStatusBar() {
        QFETCH(int, panel);
        QFETCH(bool, bitmapMode);
        if (bitmapMode) {
            window->GrafikinBitmapClick();
        }
        window->PaintBox->hide();
        // The cast gives the three pointers a common type, which the conditional operator needs.
        QWidget* target = panel == 1   ? static_cast<QWidget*>(window->Panel1)
                          : panel == 2 ? window->Panel2
                                       : window->Panel3;
        // The panels lie on Panel1, so its outermost column in the top row is taken, where its own
        // frame shows.
        const QPoint spot = panel == 1 ? QPoint(window->Panel1->width() - 1, 0) : QPoint(30, 5);
        sendMouse(target, QEvent::MouseMove, spot, Qt::NoButton, Qt::NoButton);
        sendMouse(target, QEvent::MouseButtonPress, spot, Qt::LeftButton, Qt::LeftButton);
        // A movement with the button held is how a drag begins; not even that may record a button
        // or a position.
        sendMouse(target, QEvent::MouseMove, spot + QPoint(-5, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(MouseButtons, 0);
        QCOMPARE(MouseX, 0);
        QCOMPARE(MouseY, 0);
    }

    // A press held for the hook must not outlive a tick without the hook, nor a "Start": else it
    // comes back later as a click the user made before the prompt.
    void pressesBeforeAStartAreNoClicksAfterIt_data() {
        // The two rows cover the two ways in which waiting presses are dropped: by ticks while the
        // hook is off, and by the Start itself.
        QTest::addColumn<bool>("failedStartBefore");
        QTest::newRow("after a failed Start") << true;
        QTest::newRow("right before Start") << false;
    }

    void pressesBeforeAStartAreNoClicksAfterIt() {
        QFETCH(bool, failedStartBefore);
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        DrawingState.TimerProc = recordingTimerProc;
        if (failedStartBefore) {
            DrawingState.StartProc = failingStartProc;
            window->EingabeItem->trigger();
            QVERIFY(!HookActive);
        }
        // Two clicks leave four button changes waiting. If they lasted, the ticks below would read
        // 1, 0, 1.
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100, 100});
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {300, 100});
        if (failedStartBefore) {
            // With the hook off, these ticks have nobody to hand the presses to and must let go of
            // them.
            tick();
            tick();
        }
        // This start succeeds and so turns the timer hook on again, also after the failed one.
        DrawingState.StartProc = recordingStartProc;
        window->EingabeItem->trigger();
        tick();
        tick();
        tick();
        QCOMPARE(buttonsSeenByHook, (std::vector<int>{0, 0, 0}));
        // The position is not thrown away with the presses: the mouse is still where it clicked
        // last.
        QCOMPARE(MouseX, 300);
    }

    void tapsPilingUpBetweenTwoTicksAreBounded() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        DrawingState.TimerProc = recordingTimerProc;
        // 500 taps are 1000 button changes without a single tick to take them.
        for (int tap = 0; tap < 500; ++tap) {
            QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100 + tap % 50, 100});
        }
        for (int each = 0; each < 200; ++each) {
            tick();
        }
        // Without a bound, 200 ticks of alternating 1 and 0 would show 100 presses. At most 32 are
        // allowed, at least one must get through, and the last state read must be "no button".
        const auto pressesSeen = std::count(buttonsSeenByHook.begin(), buttonsSeenByHook.end(), 1);
        QVERIFY(pressesSeen >= 1);
        QVERIFY2(pressesSeen <= 32, qPrintable(QString::number(pressesSeen)));
        QCOMPARE(buttonsSeenByHook.back(), 0);
    }

    // A tick shows the caption and both panels and puts the status bar back at left 0 before
    // it runs the hook; what the hook writes shows on the next tick.
    void aTickShowsTheTextsBeforeItRunsTheHook() {
        DrawingState.Title = "Eichung";
        DrawingState.StatusLeft = "links alt";
        DrawingState.StatusRight = "rechts alt";
        // Moved away so that the position seen by the hook tells whether the bar was put back
        // before or after it ran.
        window->Panel1->move(35, window->Panel1->y());
        DrawingState.TimerProc = snapshottingTimerProc;
        tick();
        QCOMPARE(shownDuringHook.caption, QStringLiteral("spektrum: Eichung"));
        QCOMPARE(shownDuringHook.panel2, QStringLiteral("links alt"));
        QCOMPARE(shownDuringHook.panel3, QStringLiteral("rechts alt"));
        QCOMPARE(shownDuringHook.panel1Left, 0);
        // The hook has written its new texts by now, but the panels keep the old ones until the
        // next tick.
        QCOMPARE(window->Panel2->text(), QStringLiteral("links alt"));
        tick();
        QCOMPARE(window->Panel2->text(), QStringLiteral("links neu"));
        QCOMPARE(window->Panel3->text(), QStringLiteral("rechts neu"));
    }

    void moduleStartSetsItsValues_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("pictureFile");
        QTest::newRow("no extension") << "/opt/kurs/spektrum" << "/opt/kurs/spektrum.txt"
                                      << "/opt/kurs/spektrum.bmp";
        // The extension goes whatever its case, while the rest of the path keeps its spelling and
        // its separators: "D/DEMO.EXE" leads to "D/DEMO.txt".
        QTest::newRow("lower case") << "D\\demo.exe" << "D\\demo.txt" << "D\\demo.bmp";
        QTest::newRow("upper case") << "D/DEMO.EXE" << "D/DEMO.txt" << "D/DEMO.bmp";
    }

    void moduleStartSetsItsValues() {
        QFETCH(QString, executable);
        QFETCH(QString, textFile);
        QFETCH(QString, pictureFile);
        // Each value is first set to something other than what the start must give, so that one
        // left out there would be noticed.
        HookActive = false;
        ScrollReset = false;
        ClipboardUsed = true;
        IntroShown = true;
        DrawingState.StartProc = recordingStartProc;
        DrawingState.TimerProc = recordingTimerProc;
        DrawingState.KeyBuffer = "abc";
        SaveFileName = "alt.BMP";
        LoadFileName = "alt.BMP";
        // Differs from the executable in the first row, where SaveFileName must still become
        // "demo": it comes from the program name and not from the path.
        DrawingState.ProgramName = "demo";
        FensterInitialize(executable.toStdString());
        QCOMPARE(QString::fromStdString(TextFileName), textFile);
        QCOMPARE(QString::fromStdString(PictureFileName), pictureFile);
        QCOMPARE(SaveFileName, std::string("demo"));
        QVERIFY(LoadFileName.empty());
        // Compares function addresses: the hooks must point to the empty procedure, so that
        // calling them without a program's own is harmless.
        QVERIFY(DrawingState.StartProc == &EmptyProc);
        QVERIFY(DrawingState.TimerProc == &EmptyProc);
        QVERIFY(DrawingState.KeyBuffer.empty());
        QVERIFY(HookActive);
        QVERIFY(ScrollReset);
        QVERIFY(!BitmapMode);
        QVERIFY(!ClipboardUsed);
        QVERIFY(!IntroShown);
    }

    void destroyingTheWindowReleasesTheScreenBitmap() {
        window->GrafikinBitmapClick();
        // Makes sure that there is something to release; without a bitmap the checks after the
        // reset would hold anyway.
        QVERIFY(BitmapCreated);
        QVERIFY(ScreenBitmap != nullptr);
        window.reset();
        QVERIFY(ScreenBitmap == nullptr);
        QVERIFY(!BitmapCreated);
    }

    void aTapBetweenTwoTicksReachesTheHookAsPressThenRelease() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        DrawingState.TimerProc = recordingTimerProc;
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100, 100});
        // Press and release both happened before this tick. It hands over the press alone and the
        // next one the release; if just the latest state counted, the list would be 0, 0, 0.
        tick();
        tick();
        tick();
        QCOMPARE(buttonsSeenByHook, (std::vector<int>{1, 0, 0}));
    }

    // A program held up (a loaded machine) finds two clicks waiting at once: the release
    // between them must reach the hook, or the two presses merge into one held press.
    void twoTapsBetweenTwoTicksReachTheHookAsTwoClicks() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        DrawingState.TimerProc = recordingTimerProc;
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100, 100});
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {300, 100});
        // Four changes wait and one is handed over at each tick: 1, 0, 1, 0. The fifth tick finds
        // nothing new and repeats the last state.
        for (int each = 0; each < 5; ++each) {
            tick();
        }
        QCOMPARE(buttonsSeenByHook, (std::vector<int>{1, 0, 1, 0, 0}));
        QCOMPARE(MouseX, 300);
    }

    // The first click seen, the program is held up (a loaded machine) while the button comes up
    // and the second click comes down: the buttons up must reach the hook between the two
    // presses. Over the form a release is not recorded, and the buttons read up with the
    // movement to the second click.
    void aReleaseAndAPressBetweenTwoTicksReachTheHookInTurn_data() {
        QTest::addColumn<bool>("bitmapMode");
        QTest::addColumn<std::vector<int>>("buttonsSeen");
        // Six entries: one tick after the first press and five at the end. The form does not
        // record the second release, and no movement follows that could tell, so 1 stays to the
        // end; over the bitmap the release is recorded and 0 follows.
        QTest::newRow("form") << false << std::vector<int>{1, 0, 1, 1, 1, 1};
        QTest::newRow("bitmap") << true << std::vector<int>{1, 0, 1, 0, 0, 0};
    }

    void aReleaseAndAPressBetweenTwoTicksReachTheHookInTurn() {
        QFETCH(bool, bitmapMode);
        QFETCH(std::vector<int>, buttonsSeen);
        if (bitmapMode) {
            window->GrafikinBitmapClick();
        }
        window->PaintBox->hide();
        QWidget* target = bitmapMode ? window->GrafikBMP : window->centralWidget();
        DrawingState.TimerProc = recordingTimerProc;
        QTest::mousePress(target, Qt::LeftButton, {}, {100, 100});
        tick();
        QTest::mouseRelease(target, Qt::LeftButton, {}, {100, 100});
        // Over the form this movement is what reports the buttons as up. Without it, the second
        // press would follow the first with no 0 between them.
        QTest::mouseMove(target, {300, 100});
        QTest::mousePress(target, Qt::LeftButton, {}, {300, 100});
        QTest::mouseRelease(target, Qt::LeftButton, {}, {300, 100});
        for (int each = 0; each < 5; ++each) {
            tick();
        }
        QCOMPARE(buttonsSeenByHook, buttonsSeen);
        QCOMPARE(MouseX, 300);
    }

    // The right button down, the left added, the right let go, then the left: with no tick
    // between them the hook still sees every state the buttons were in, the left alone included
    // (a click, had a tick come then).
    void bothButtonsBetweenTwoTicksReachTheHookStateByState() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        DrawingState.TimerProc = recordingTimerProc;
        QWidget* image = window->GrafikBMP;
        // Sent by hand because each event must state exactly which buttons are held after it:
        // right is 2, both are 3, left alone is 1, none is 0.
        sendMouse(image, QEvent::MouseButtonPress, {60, 50}, Qt::RightButton, Qt::RightButton);
        sendMouse(image, QEvent::MouseButtonPress, {60, 50}, Qt::LeftButton,
                  Qt::LeftButton | Qt::RightButton);
        sendMouse(image, QEvent::MouseButtonRelease, {60, 50}, Qt::RightButton, Qt::LeftButton);
        sendMouse(image, QEvent::MouseButtonRelease, {60, 50}, Qt::LeftButton, Qt::NoButton);
        for (int each = 0; each < 5; ++each) {
            tick();
        }
        QCOMPARE(buttonsSeenByHook, (std::vector<int>{2, 3, 1, 0, 0}));
    }

    void bitmapModeOnOffOnKeepsTheBitmap() {
        // Drawn on the form before the first switch, which copies the form's drawing into the new
        // bitmap.
        window->formCanvas().setPixel(3, 3, platform::makeRgb(255, 0, 0));
        window->GrafikinBitmapClick();
        QVERIFY(BitmapMode && BitmapCreated);
        QVERIFY(window->GrafikinBitmap->isChecked());
        QVERIFY(window->BMP2Clpbrd->isEnabled());
        QVERIFY(!window->ClpBrd2BMP->isEnabled());
        QCOMPARE(DrawingState.Canvas, &window->GrafikBMP->canvas());
        QCOMPARE(DrawingState.Canvas->pixel(3, 3), platform::makeRgb(255, 0, 0));
        // Exists in the bitmap alone and must still be there after bitmap mode was off for a
        // while.
        DrawingState.Canvas->setPixel(4, 4, platform::kBlack);
        platform::Bitmap* picture = window->GrafikBMP->picture();

        window->GrafikinBitmapClick();
        QVERIFY(!BitmapMode);
        QVERIFY(!window->GrafikBMP->isVisible());
        QVERIFY(!window->BMP2Clpbrd->isEnabled());
        QCOMPARE(DrawingState.Canvas, &window->formCanvas());
        // Exists on the form alone. The second switch finds a bitmap already made and does not
        // copy the form again, so this pixel must not appear in it.
        DrawingState.Canvas->setPixel(5, 5, platform::kBlack);

        // Pretends that a copy was made, so that the return to bitmap mode also enables the paste
        // action, which was disabled the first time.
        ClipboardUsed = true;
        window->GrafikinBitmapClick();
        QCOMPARE(window->GrafikBMP->picture(), picture);
        QVERIFY(window->ClpBrd2BMP->isEnabled());
        QCOMPARE(DrawingState.Canvas->pixel(4, 4), platform::kBlack);
        QCOMPARE(DrawingState.Canvas->pixel(5, 5), platform::kWhite);
    }

    void switchingBitmapModeOnCopiesTheClientAreaAboveTheStatusBar() {
        // The copy ends three pixels above the height of Panel2. With a client height of 600 and a
        // panel of 20, rows 0 to 576 would be copied and row 577 not.
        const int lastCopiedRow = window->clientHeight() - window->Panel2->height() - 3 - 1;
        window->formCanvas().setPixel(7, lastCopiedRow, platform::kBlack);
        window->formCanvas().setPixel(7, lastCopiedRow + 1, platform::kBlack);
        window->GrafikinBitmapClick();
        QCOMPARE(DrawingState.Canvas->pixel(7, lastCopiedRow), platform::kBlack);
        QCOMPARE(DrawingState.Canvas->pixel(7, lastCopiedRow + 1), platform::kWhite);
        // The bitmap has the size of the screen values, whatever part of it the copy fills.
        QCOMPARE(DrawingState.Canvas->width(), DrawingState.ScreenWidth);
        QCOMPARE(DrawingState.Canvas->height(), DrawingState.ScreenHeight);
    }

    void informationStaysDisabledWhenTheTextCameLate() {
        QVERIFY(!window->Information->isEnabled());
        DrawingState.InfoText = "A & B";
        // The item is decided when the window is built. A tick with the text already there does
        // not change it.
        tick();
        QVERIFY(!window->Information->isEnabled());
        window.reset();
        // Built directly, so that the text set above is still there when the new window looks at
        // it.
        window = std::make_unique<TGrundfenster>();
        QVERIFY(window->Information->isEnabled());
    }

    void menuCaptionsAndShortcuts_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Start") << "EingabeItem" << "Start" << QKeySequence("Ctrl+R");
        QTest::newRow("Information") << "Information" << "Information" << QKeySequence("Ctrl+I");
        // Ctrl+C ends the program here and does not copy, as a user of other programs might
        // expect.
        QTest::newRow("Ende") << "EndeItem" << "Ende" << QKeySequence("Ctrl+C");
        QTest::newRow("farbig") << "farbigItem" << "farbig" << QKeySequence();
        QTest::newRow("löschen") << "Grafikloeschen" << QString::fromUtf8("Grafik löschen")
                                 << QKeySequence("Ctrl+L");
        QTest::newRow("Bitmap") << "GrafikinBitmap" << "Grafik in Bitmap" << QKeySequence("Ctrl+B");
        QTest::newRow("speichern") << "Grafikspeichern" << "Grafik speichern"
                                   << QKeySequence("Ctrl+S");
        // Loading is on Alt+S, since Ctrl+S already belongs to saving.
        QTest::newRow("laden") << "Grafikladen" << "Grafik laden" << QKeySequence("Alt+S");
    }

    void menuCaptionsAndShortcuts() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        // The rows name the items by text because data functions run before init, when there is no
        // window yet whose actions they could point to.
        const std::vector<std::pair<QString, QAction*>> items = {
            {"EingabeItem", window->EingabeItem},   {"Information", window->Information},
            {"EndeItem", window->EndeItem},         {"farbigItem", window->farbigItem},
            {"Grafikloeschen", window->Grafikloeschen}, {"GrafikinBitmap", window->GrafikinBitmap},
            {"Grafikspeichern", window->Grafikspeichern}, {"Grafikladen", window->Grafikladen}};
        for (const auto& [name, action] : items) {
            if (name == item) {
                QCOMPARE(action->text(), caption);
                QCOMPARE(action->shortcut(), shortcut);
                return;
            }
        }
        // Reached when a row names an item that the table above does not hold, so a misspelt row
        // fails and does not pass unchecked.
        QFAIL("no such item");
    }
};

// Supplies main with the application object that the widgets need. The include behind it brings in
// the generated code for a Q_OBJECT class that is declared in a source file.
QTEST_MAIN(GrundfensterTest)
#include "GrundfensterTest.moc"
