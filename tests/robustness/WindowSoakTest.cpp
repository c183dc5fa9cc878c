// Runs the program as its start leaves it, with the real 1 ms timer, for a bounded time under a
// stream of synthetic mouse and key events and repeated "Start" commands on the sample data.
// Memory must stay put after a warm-up, and the timer hook must run all the time, also after
// every "Start".
//
// SPEKTRUM_SOAK_SECONDS sets the time (default 3; a minute makes a real soak).

#include "SampleData.h"

#include "app/Calibration.h"
#include "app/ProgramStart.h"
#include "kernel/DrawingState.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramEnd.h"
#include "ui/EingabeDialog.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int kDefaultSeconds = 3;
constexpr int kSliceMilliseconds = 500;
constexpr int kEventMilliseconds = 2;
constexpr int kStartMilliseconds = 500;
constexpr long long kMegabyte = 1024 * 1024;
// Growth allowed after the warm-up. Once every command has run once, memory stays flat to a
// few KiB; a screen-sized bitmap (800 × 600 on the offscreen screen, 1.9 MB) lost on every
// "Start" goes beyond this after two of them.
constexpr long long kAllowedGrowth = 2 * kMegabyte;

int timerHookCalls = 0;
int startsCompleted = 0;

void countingTrackMouse() {
    ++timerHookCalls;
    TrackMouse();
}

void countingStartEvaluation() {
    StartEvaluation();
    ++startsCompleted;
}

int soakSeconds() {
    const int seconds = qEnvironmentVariableIntValue("SPEKTRUM_SOAK_SECONDS");
    return seconds > 0 ? seconds : kDefaultSeconds;
}

// Qt Test's watchdog ends a test function after QTEST_FUNCTION_TIMEOUT milliseconds (five
// minutes unless set); a longer soak raises it to its own length and a margin for the set-up,
// the last slice and the checks. Must run before QTest::qExec, which reads it once.
void raiseWatchdogForTheSoak() {
    constexpr long long kQtDefaultMilliseconds = 5 * 60 * 1000;
    constexpr long long kMarginMilliseconds = 2 * 60 * 1000;
    bool isSet = false;
    const long long configured = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &isSet);
    const long long current = isSet && configured > 0 ? configured : kQtDefaultMilliseconds;
    const long long needed = soakSeconds() * 1000LL + kMarginMilliseconds;
    if (needed > current) {
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(needed));
    }
}

// The memory the program holds. Under AddressSanitizer the resident size also grows with the
// quarantine of freed blocks, so there the heap bytes in use are taken instead.
long long memoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long residentPages = 0;
    statm >> pages >> residentPages;
    return residentPages * ::sysconf(_SC_PAGESIZE);
#endif
}

// A stream of what a restless user does: moves, presses and releases over the drawing, typed
// characters and function keys, now and then clearing, switching bitmap or colour mode, and
// asking for the information box. Never "Ende" and never a file dialog.
class RestlessUser {
  public:
    explicit RestlessUser(TGrundfenster& window) : window_(window) {}

    void act() {
        QWidget* drawing = this->drawing();
        const QPoint position(pick(0, drawing->width() - 1), pick(0, drawing->height() - 1));
        const int choice = pick(0, 999);
        if (choice < 700) {
            QTest::mouseMove(drawing, position);
        } else if (choice < 800) {
            const Qt::MouseButton button = pick(0, 3) == 0 ? Qt::RightButton : Qt::LeftButton;
            QTest::mousePress(drawing, button, Qt::NoModifier, position);
            QTest::mouseRelease(drawing, button, Qt::NoModifier, position);
        } else if (choice < 900) {
            QTest::keyClick(&window_, static_cast<char>(pick('a', 'z')));
        } else if (choice < 980) {
            static constexpr std::array<Qt::Key, 8> keys = {
                Qt::Key_F1,   Qt::Key_F5,     Qt::Key_Left,   Qt::Key_Down,
                Qt::Key_Home, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete};
            QTest::keyClick(
                &window_,
                keys[static_cast<std::size_t>(pick(0, static_cast<int>(keys.size()) - 1))]);
        } else if (choice < 985) {
            QTest::keyClick(&window_, Qt::Key_L, Qt::ControlModifier);
        } else if (choice < 990) {
            QTest::keyClick(&window_, Qt::Key_B, Qt::ControlModifier);
        } else if (choice < 993) {
            window_.farbigItem->trigger();
        } else {
            QTest::keyClick(&window_, Qt::Key_I, Qt::ControlModifier);
        }
    }

    void start() { QTest::keyClick(&window_, Qt::Key_R, Qt::ControlModifier); }
    void moveOnce() { QTest::mouseMove(drawing(), QPoint(pick(0, 99), pick(0, 99))); }

    // Each command once (the two switches twice, so that they end where they began), so that
    // what the program makes only the first time is made during the warm-up.
    void everythingOnce() {
        for (int time = 0; time < 2; ++time) {
            window_.farbigItem->trigger();
            QTest::keyClick(&window_, Qt::Key_B, Qt::ControlModifier);
        }
        QTest::keyClick(&window_, Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(&window_, Qt::Key_F1);
        QTest::keyClick(&window_, 'a');
        QTest::mousePress(drawing(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseRelease(drawing(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::keyClick(&window_, Qt::Key_L, Qt::ControlModifier);
        start();
    }

  private:
    QWidget* drawing() {
        return window_.GrafikBMP->isVisible() ? static_cast<QWidget*>(window_.GrafikBMP)
                                              : window_.centralWidget();
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    TGrundfenster& window_;
    std::mt19937 random_{20261221};
};

// Runs the message loop as the program does. QTest::qWait would not do: it sleeps between its
// rounds of events and so holds the timer to a tenth of its rate.
void runMessageLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Slice {
    int ticks = 0;
    long long memory = 0;
};

} // namespace

class WindowSoakTest : public QObject {
    Q_OBJECT

  public:
    WindowSoakTest() { raiseWatchdogForTheSoak(); }

  private Q_SLOTS:
    void memoryStaysPutAndTheTimerKeepsTicking() {
        QTemporaryDir folder(QDir::tempPath() + "/soak-XXXXXX");
        QVERIFY(folder.isValid());
        sample::writeSampleData(folder.path().toStdString());
        {
            QFile text(folder.filePath("spektrum.txt"));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Sonnenspektrum am Ostrand und am Westrand\r\nEine Taste beginnt.\r\n");
        }
        const QString formerFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));

        std::vector<std::string> errors;
        std::vector<int> exits;
        platform::setErrorSink(
            [&errors](const std::string& message) { errors.push_back(message); });
        platform::setProgramExit([&exits](int code) { exits.push_back(code); });
        platform::setFileDialogAnswerer(
            [](const platform::FileDialogRequest&) { return std::optional<std::string>(); });

        InitializeModules(folder.filePath("spektrum").toStdString());
        std::unique_ptr<TGrundfenster> window;
        StartProgram(window);
        DrawingState.StartProc = countingStartEvaluation;
        DrawingState.TimerProc = countingTrackMouse;
        window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        RestlessUser user(*window);
        QTimer events;
        events.setTimerType(Qt::PreciseTimer);
        connect(&events, &QTimer::timeout, [&user] { user.act(); });
        QTimer starts;
        connect(&starts, &QTimer::timeout, [&user] { user.start(); });
        user.everythingOnce();
        events.start(kEventMilliseconds);
        starts.start(kStartMilliseconds);

        const int seconds = soakSeconds();
        const int warmUpSlices = std::max(2, seconds * 1000 / kSliceMilliseconds / 4);
        std::vector<Slice> slices;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000LL) {
            const int ticksBefore = timerHookCalls;
            runMessageLoopFor(kSliceMilliseconds);
            slices.push_back({timerHookCalls - ticksBefore, memoryInUse()});
        }
        events.stop();
        starts.stop();
        const int startsDuringSoak = startsCompleted;
        // The hook must still run after the last "Start": the next mouse movement is seen.
        const int ticksBeforeLastMove = timerHookCalls;
        user.moveOnce();
        runMessageLoopFor(kSliceMilliseconds);
        const int ticksAfterLastMove = timerHookCalls - ticksBeforeLastMove;

        window.reset();
        Grundfenster = nullptr;
        EingabeDialog = nullptr; // went with the window, which owned it
        platform::runEndSteps();
        platform::setErrorSink({});
        platform::setProgramExit({});
        platform::setFileDialogAnswerer({});
        QDir::setCurrent(formerFolder);

        QVERIFY2(errors.empty(), errors.empty() ? "" : errors.front().c_str());
        QVERIFY(exits.empty());
        QVERIFY(startsDuringSoak >= seconds);
        for (std::size_t slice = 0; slice < slices.size(); ++slice) {
            QVERIFY2(slices[slice].ticks > 0,
                     qPrintable(QString("no tick in slice %1").arg(slice)));
        }
        QVERIFY(ticksAfterLastMove > 0);

        QVERIFY(static_cast<int>(slices.size()) > warmUpSlices);
        const long long afterWarmUp = slices[static_cast<std::size_t>(warmUpSlices) - 1].memory;
        long long highest = afterWarmUp;
        for (std::size_t slice = static_cast<std::size_t>(warmUpSlices); slice < slices.size();
             ++slice) {
            highest = std::max(highest, slices[slice].memory);
        }
        qInfo("%d s: %d timer hook calls, %d starts; memory %lld KiB after warm-up, at most "
              "%lld KiB later",
              seconds, timerHookCalls, startsDuringSoak, afterWarmUp / 1024, highest / 1024);
        QVERIFY2(highest - afterWarmUp <= kAllowedGrowth,
                 qPrintable(QString("memory grew by %1 KiB").arg((highest - afterWarmUp) / 1024)));
    }
};

QTEST_MAIN(WindowSoakTest)
#include "WindowSoakTest.moc"
