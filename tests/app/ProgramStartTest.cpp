/*
 * Runs the program's start and its several ends inside the test process and checks the globals,
 * the drawing and the end steps. init points the error and exit hooks at members, so an exit
 * request is recorded and the test goes on. Most tests call start, which prepares the modules and
 * then the window; two call StartAndRunProgram instead, which runs the whole program and returns
 * its exit code. What a start leaves behind is global, so cleanup destroys the window, runs the
 * end steps and clears the hooks.
 */
#include "support/TestFiles.h"

#include "app/Calibration.h"
#include "app/Evaluation.h"
#include "app/ProgramStart.h"
#include "platform/Application.h"
#include "kernel/DrawingState.h"
#include "platform/Canvas.h"
#include "platform/ErrorDisplay.h"
#include "platform/ProgramEnd.h"
#include "ui/EingabeDialog.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/InfoBox.h"
#include "ui/InfoPaintBox.h"
#include "ui/StatusPanel.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr platform::Rgb kRed = platform::makeRgb(255, 0, 0);

// Both bounds are inclusive because QRect's bottom() and right() name the last row and column
// inside; an empty area gives 0.
int countPixels(const platform::Canvas& canvas, const QRect& area, platform::Rgb color) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += canvas.pixel(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ScratchFolder> folder;
    // Only a path, at which init writes no program; the start-up text is looked for in its folder,
    // and its name becomes the window title.
    std::string executable;
    std::unique_ptr<TGrundfenster> window;
    std::vector<std::string> errors;
    // Empty until the program asks to exit, which tells "not ended" apart from exit code 0.
    std::optional<int> exitCode;

    // Written only by tests that want a start-up text; F6 is the single Latin-1 byte for ö.
    void writeStartUpText() {
        writeFile(folder->file("spektrum.txt"),
                  "Willkommen\r\nEine Zeichentaste l\xF6scht diesen Text.\r\n");
    }

    void start() {
        InitializeModules(executable);
        StartProgram(window);
        // Ticks then come only from tick(), so the status line changes when a test says so. The
        // fixed size below makes the geometry repeatable.
        window->Timer->stop();
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void tick() { window->OnTimer(); }

    InfoPaintBox& box() { return *window->PaintBox; }

  private Q_SLOTS:
    void initTestCase() { platform::installGermanKeyNames(); }

    void init() {
        folder = std::make_unique<ScratchFolder>();
        executable = folder->file("spektrum");
        errors.clear();
        exitCode.reset();
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
        platform::setProgramExit([this](int code) { exitCode = code; });
        DrawingState = DrawingStateRecord{};
        // Set to the opposite of what a start must leave, so the first test sees that the start
        // cleared it.
        EvaluationDone = true;
    }

    void cleanup() {
        window.reset();
        // The dialog is a child of the window and was deleted with it, so the global pointer would
        // dangle.
        EingabeDialog = nullptr;
        // Runs steps a test left registered while the hooks are still in place and the next start
        // is yet to come.
        platform::runEndSteps();
        platform::setErrorSink({});
        platform::setProgramExit({});
        folder.reset();
    }

    void startUpShowsTheStartUpTextInTheBitmap() {
        writeStartUpText();
        start();
        QCOMPARE(Grundfenster, window.get());
        QVERIFY(EingabeDialog != nullptr);
        QCOMPARE(EingabeDialog->parent(), window.get());
        QVERIFY(!EvaluationDone);
        QVERIFY(BitmapMode);
        QCOMPARE(DrawingState.Canvas, &window->GrafikBMP->canvas());
        QVERIFY(IntroShown);
        QVERIFY(DrawingState.InfoText.empty());
        QCOMPARE(SavedInfoText, std::string(kInformationText));
        QVERIFY(window->Information->isEnabled());
        QVERIFY(DrawingState.StartProc == &StartEvaluation);
        QVERIFY(DrawingState.TimerProc == &TrackMouse);
        const QRect drawingArea(0, 0, GraphWidth(), GraphHeight());
        QVERIFY(countPixels(window->GrafikBMP->canvas(), drawingArea, platform::kBlack) > 0);

        tick();
        QCOMPARE(window->windowTitle(), QStringLiteral("spektrum"));
        QCOMPARE(window->Panel2->text(), QString());
        QCOMPARE(window->Panel3->text(), QString());
    }

    void informationShowsNothingDuringTheStartUpText() {
        writeStartUpText();
        start();
        const QRect placed = box().geometry();
        QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(IntroShown);
        QCOMPARE(box().geometry(), placed);
        const QImage shown = window->centralWidget()->grab().toImage();
        const platform::Canvas& drawing = window->GrafikBMP->canvas();
        // Every fifth pixel of the box's place must show the plain drawing, which proves that the
        // box is not painted over it.
        for (int y = placed.top(); y <= placed.bottom(); y += 5) {
            for (int x = placed.left(); x <= placed.right(); x += 5) {
                const platform::Rgb expected = drawing.pixel(x, y);
                QCOMPARE(shown.pixelColor(x, y),
                         QColor(platform::redOf(expected), platform::greenOf(expected),
                                platform::blueOf(expected)));
            }
        }
    }

    void afterTheStartUpTextTheBoxShowsFiveLinesTheThirdEmpty() {
        writeStartUpText();
        start();
        QTest::keyClick(window.get(), Qt::Key_Space);
        QVERIFY(!IntroShown);
        QCOMPARE(DrawingState.InfoText, std::string(kInformationText));
        QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(box().isVisible());

        const std::vector<std::string> lines = SplitInfoText(kInformationText);
        QCOMPARE(lines.size(), std::size_t{5});
        QVERIFY(lines[2].empty());
        const int step = (box().height()) / 7;
        QCOMPARE(box().height(), 7 * step);
        const platform::Canvas& drawn = box().canvas();
        for (int line = 0; line < 5; ++line) {
            // With a step of 20 the third line's band covers rows 55 to 73. The outermost columns
            // are left out, since the box's corner pixel is red without any text.
            const QRect band(1, line * step + 15, box().width() - 3, step - 1);
            QCOMPARE(countPixels(drawn, band, kRed) > 0, line != 2);
        }
    }

    void withoutStartUpTextTheBoxShowsTheInformationAtOnce() {
        start();
        QVERIFY(!IntroShown);
        QCOMPARE(DrawingState.InfoText, std::string(kInformationText));
        // Painting happens in the event loop after the start, so the pixel is polled instead of
        // read once.
        QTRY_COMPARE(box().canvas().pixel(0, 0), kRed);
        QCOMPARE(box().height() % 7, 0);
    }

    void shortcutsCarryGermanKeyNames() {
        start();
        QCOMPARE(window->EingabeItem->shortcut().toString(QKeySequence::NativeText),
                 QStringLiteral("Strg+R"));
        QCOMPARE(window->Grafikloeschen->shortcut().toString(QKeySequence::NativeText),
                 QStringLiteral("Strg+L"));
        QCOMPARE(window->Grafikladen->shortcut().toString(QKeySequence::NativeText),
                 QStringLiteral("Alt+S"));
    }

    // Every immediate way out runs the end steps once, the last registered first, before the
    // exit: a step registered before the modules' starts sees them finished, one registered
    // after them sees them still in place.
    void immediateEndsRunTheEndStepsInReverseOrder_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ende") << "Ende";
        QTest::newRow("Ctrl+C") << "Ctrl+C";
        QTest::newRow("Abbruch") << "Abbruch";
    }

    void immediateEndsRunTheEndStepsInReverseOrder() {
        QFETCH(QString, way);
        std::vector<std::string> order;
        // Registered before the modules, so it runs last: their names must be cleared already, yet
        // the exit must not have been requested.
        platform::registerEndStep([&order, this] {
            order.push_back(DrawingState.ProgramName.empty() && TextFileName.empty() &&
                                    !exitCode.has_value()
                                ? "before the modules, after their end"
                                : "too early");
        });
        start();
        // Registered after the modules, so it runs first and must still find their names set.
        platform::registerEndStep([&order] {
            order.push_back(!DrawingState.ProgramName.empty() && !TextFileName.empty()
                                ? "after the modules, before their end"
                                : "too late");
        });
        if (way == "Ende") {
            window->EndeItem->trigger();
        } else if (way == "Ctrl+C") {
            QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
        } else {
            EingabeDialog->EscBtn->click();
        }
        QCOMPARE(exitCode, std::optional<int>(0));
        QCOMPARE(order, (std::vector<std::string>{"after the modules, before their end",
                                                  "before the modules, after their end"}));
        if (way != "Abbruch") {
            QVERIFY(!window->isVisible());
        }
    }

    void closingTheWindowEndsTheProgramTheSameWay() {
        writeStartUpText();
        bool maximized = false;
        // Queued before the call below, which blocks until the program ends. It uses the global
        // pointer because this path does not fill the `window` member.
        QTimer::singleShot(50, [&maximized] {
            maximized = Grundfenster->isMaximized();
            Grundfenster->close();
        });
        QCOMPARE(StartAndRunProgram(executable), 0);
        QVERIFY(maximized);
        QVERIFY(errors.empty());
        // Closing the window returns from the event loop with code 0, without going through the
        // exit hook.
        QVERIFY(!exitCode.has_value());
        QVERIFY(DrawingState.ProgramName.empty());
        QVERIFY(TextFileName.empty());
        QCOMPARE(Grundfenster, nullptr);
    }

    // The start-up text can be opened but not read: the start stops with the message.
    void anErrorDuringStartUpEndsTheProgram() {
        // Opening the process's own memory succeeds, but reading from its start fails because
        // nothing is mapped at address 0.
        std::filesystem::create_symlink("/proc/self/mem", folder->file("spektrum.txt"));
        QCOMPARE(StartAndRunProgram(executable), 1);
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(errors[0].find("spektrum.txt") != std::string::npos, errors[0].c_str());
        QVERIFY(DrawingState.ProgramName.empty());
        QCOMPARE(Grundfenster, nullptr);
        // The failed start must leave no window behind, not even a hidden one.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
};

QTEST_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"
