#include "support/TestWindow.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/InfoPaintBox.h"
#include "ui/StatusPanel.h"

#include "kernel/DrawingState.h"
#include "platform/ErrorDisplay.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

// The main window's timer rests after ticks that change nothing and is woken by input and
// commands; what the panels show must be what ticking every millisecond would show.
namespace {

std::vector<int> buttonsSeenByHook;
int hookCalls = 0;

// Shows the mouse record in StatusLeft, as TrackMouse does.
void positionHook() {
    ++hookCalls;
    buttonsSeenByHook.push_back(MouseButtons);
    std::string text = " x = ";
    text += std::to_string(MouseX);
    text += " b = ";
    text += std::to_string(MouseButtons);
    DrawingState.StatusLeft = text;
}

void countingHook() {
    ++hookCalls;
    DrawingState.StatusLeft = std::to_string(hookCalls);
}

// Shows the mouse column one application late, from a state of its own: its text settles only on
// the second tick that sees a new record.
void laggingHook() {
    static int columnSeenBefore = 0;
    ++hookCalls;
    DrawingState.StatusLeft = " x = " + std::to_string(columnSeenBefore);
    columnSeenBefore = MouseX;
}

void startProc() {
    DrawingState.StatusRight = " gestartet";
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Runs of equal values taken as one: what the hook saw, whatever the number of ticks.
std::vector<int> changesOf(const std::vector<int>& values) {
    std::vector<int> changes;
    for (const int value : values) {
        if (changes.empty() || changes.back() != value) {
            changes.push_back(value);
        }
    }
    return changes;
}

enum class WakeUp { MoveOverForm, MoveOverBitmap, PressOverBitmap, Key, Command };

} // namespace

Q_DECLARE_METATYPE(WakeUp)

class GrundfensterTimerTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TGrundfenster> window;

    void waitUntilResting() { QTRY_VERIFY(window->isTimerResting()); }

  private Q_SLOTS:
    void init() {
        buttonsSeenByHook.clear();
        hookCalls = 0;
        platform::setErrorSink([](const std::string& message) { QFAIL(message.c_str()); });
        window = openTestWindow("/opt/kurs.2000/spektrum");
        window->Timer->start();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->PaintBox->hide();
        DrawingState.TimerProc = positionHook;
    }

    void cleanup() {
        window.reset();
        platform::setErrorSink({});
    }

    // At rest the timer wakes nobody: no tick is due until input, a command or a change wakes it.
    void restsOnceNothingChanges() {
        waitUntilResting();
        QVERIFY(window->Timer->isActive());
        QVERIFY(window->Timer->remainingTime() > 24 * 3600 * 1000);
        QCOMPARE(window->Panel2->text(), QStringLiteral(" x = 0 b = 0"));
    }

    void wakesAndTheStatusTextFollows_data() {
        QTest::addColumn<WakeUp>("wakeUp");
        QTest::addColumn<QString>("statusLeft");
        QTest::addColumn<QString>("statusRight");
        QTest::newRow("move over the form") << WakeUp::MoveOverForm << " x = 40 b = 0"
                                            << "";
        QTest::newRow("move over the bitmap") << WakeUp::MoveOverBitmap << " x = 41 b = 0"
                                              << "";
        QTest::newRow("press over the bitmap") << WakeUp::PressOverBitmap << " x = 42 b = 1"
                                               << "";
        QTest::newRow("key") << WakeUp::Key << " x = 0 b = 0"
                             << "";
        QTest::newRow("command") << WakeUp::Command << " x = 0 b = 0"
                                 << " gestartet";
    }

    void wakesAndTheStatusTextFollows() {
        QFETCH(WakeUp, wakeUp);
        QFETCH(QString, statusLeft);
        QFETCH(QString, statusRight);
        DrawingState.StartProc = startProc;
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        waitUntilResting();
        switch (wakeUp) {
        case WakeUp::MoveOverForm:
            window->GrafikinBitmapClick();
            sendMouse(window->centralWidget(), QEvent::MouseMove, {40, 50}, Qt::NoButton,
                      Qt::NoButton);
            break;
        case WakeUp::MoveOverBitmap:
            sendMouse(window->GrafikBMP, QEvent::MouseMove, {41, 50}, Qt::NoButton, Qt::NoButton);
            break;
        case WakeUp::PressOverBitmap:
            sendMouse(window->GrafikBMP, QEvent::MouseButtonPress, {42, 50}, Qt::LeftButton,
                      Qt::LeftButton);
            break;
        case WakeUp::Key:
            QTest::keyClick(window.get(), Qt::Key_F1);
            break;
        case WakeUp::Command:
            window->EingabeItem->trigger();
            break;
        }
        QVERIFY(!window->isTimerResting());
        QTRY_COMPARE(window->Panel2->text(), statusLeft);
        QTRY_COMPARE(window->Panel3->text(), statusRight);
        waitUntilResting();
    }

    // Ticks driven by hand, without the event loop: the hook sees a move, the next tick shows
    // its text, and then the timer rests at once.
    void aMoveIsShownAndTheTimerRestsOnTheSecondTick() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        waitUntilResting();
        sendMouse(window->GrafikBMP, QEvent::MouseMove, {43, 50}, Qt::NoButton, Qt::NoButton);
        hookCalls = 0;
        window->OnTimer();
        QVERIFY(!window->isTimerResting());
        window->OnTimer();
        QCOMPARE(window->Panel2->text(), QStringLiteral(" x = 43 b = 0"));
        QVERIFY(window->isTimerResting());
        QCOMPARE(hookCalls, 2);
    }

    // The first tick after a rest does not wait a tick interval: the hook sees the movement on
    // the loop's next pass.
    void aMoveWhileRestingReachesTheHookAtOnce() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        waitUntilResting();
        QTest::qWait(2);
        sendMouse(window->GrafikBMP, QEvent::MouseMove, {45, 50}, Qt::NoButton, Qt::NoButton);
        QCoreApplication::processEvents();
        QCOMPARE(DrawingState.StatusLeft, std::string(" x = 45 b = 0"));
        QTRY_COMPARE(window->Panel2->text(), QStringLiteral(" x = 45 b = 0"));
        waitUntilResting();
    }

    void aTextThatSettlesOnTheSecondTickIsShownBeforeResting() {
        DrawingState.TimerProc = laggingHook;
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        sendMouse(window->GrafikBMP, QEvent::MouseMove, {44, 50}, Qt::NoButton, Qt::NoButton);
        waitUntilResting();
        QCOMPARE(window->Panel2->text(), QStringLiteral(" x = 44"));
    }

    void aTapWhileRestingReachesTheHookAsPressThenRelease() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        waitUntilResting();
        buttonsSeenByHook.clear();
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100, 100});
        waitUntilResting();
        QCOMPARE(changesOf(buttonsSeenByHook), (std::vector<int>{1, 0}));
        QCOMPARE(window->Panel2->text(), QStringLiteral(" x = 100 b = 0"));
    }

    // Clicks that piled up while the program was held up can bring the same mouse record three
    // times in a row (over the form a release is not recorded; the middle button is not
    // recorded either): the timer must not rest while later events still wait behind them.
    void aBurstOfClicksAtOneSpotEndsOnTheLastEvent_data() {
        QTest::addColumn<bool>("bitmapMode");
        QTest::addColumn<Qt::MouseButton>("clicked");
        QTest::addColumn<Qt::MouseButtons>("heldThroughout");
        QTest::newRow("triple click over the form")
            << false << Qt::LeftButton << Qt::MouseButtons{};
        QTest::newRow("middle button twice while the left is held over the bitmap")
            << true << Qt::MiddleButton << Qt::MouseButtons{Qt::LeftButton};
    }

    void aBurstOfClicksAtOneSpotEndsOnTheLastEvent() {
        QFETCH(bool, bitmapMode);
        QFETCH(Qt::MouseButton, clicked);
        QFETCH(Qt::MouseButtons, heldThroughout);
        if (bitmapMode) {
            window->GrafikinBitmapClick();
            window->PaintBox->hide();
        }
        QWidget* target = bitmapMode ? window->GrafikBMP : window->centralWidget();
        waitUntilResting();
        const QPoint spot{100, 50};
        if (heldThroughout != Qt::NoButton) {
            sendMouse(target, QEvent::MouseButtonPress, spot, Qt::LeftButton, heldThroughout);
        }
        for (const QEvent::Type press :
             {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonPress}) {
            sendMouse(target, press, spot, clicked, heldThroughout | clicked);
            sendMouse(target, QEvent::MouseButtonRelease, spot, clicked, heldThroughout);
        }
        if (heldThroughout != Qt::NoButton) {
            sendMouse(target, QEvent::MouseButtonRelease, spot, Qt::LeftButton, Qt::NoButton);
        }
        sendMouse(target, QEvent::MouseMove, {300, 50}, Qt::NoButton, Qt::NoButton);
        waitUntilResting();
        QCOMPARE(window->Panel2->text(), QStringLiteral(" x = 300 b = 0"));
    }

    void aHookThatChangesItsTextOnEveryTickKeepsTheTimerTicking() {
        DrawingState.TimerProc = countingHook;
        QTRY_VERIFY(hookCalls >= 50);
        QVERIFY(!window->isTimerResting());
    }

    void aTextChangedOutsideEveryHandlerStillShowsWhileResting() {
        waitUntilResting();
        DrawingState.StatusRight = " von au\u00DFen";
        QTRY_COMPARE(window->Panel3->text(), QString::fromUtf8(" von au\u00DFen"));
    }

    void aStoppedTimerIsNeitherStartedNorWoken() {
        window->Timer->stop();
        window->OnTimer();
        window->OnTimer();
        sendMouse(window->centralWidget(), QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
        window->EingabeItem->trigger();
        QVERIFY(!window->Timer->isActive());
        QVERIFY(!window->isTimerResting());
    }
};

QTEST_MAIN(GrundfensterTimerTest)
#include "GrundfensterTimerTest.moc"
