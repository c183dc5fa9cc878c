#include "EvaluationWindow.h"
#include "PicFile.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include "app/Calibration.h"
#include "app/Evaluation.h"
#include "kernel/DrawingState.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/StatusPanel.h"

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <utility>

// The calibration as a user makes it: Ctrl+R in the real window, then clicks on the image
// control, with the ticks driven one by one.
class CalibrationWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ScratchFolder> folder;
    std::filesystem::path previousFolder;
    std::unique_ptr<TGrundfenster> window;

    void tick() { window->OnTimer(); }

    void press(int x) {
        QTest::mousePress(window->GrafikBMP, Qt::LeftButton, {}, {x, 10});
        tick();
    }
    void release(int x) {
        QTest::mouseRelease(window->GrafikBMP, Qt::LeftButton, {}, {x, 10});
        tick();
    }
    void pointAt(int x) {
        QTest::mouseMove(window->GrafikBMP, {x, 10});
        tick();
    }

  private Q_SLOTS:
    void init() {
        folder = std::make_unique<ScratchFolder>();
        std::vector<std::uint16_t> columns(120);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            columns[c] = static_cast<std::uint16_t>(1000 + c);
        }
        writeFile(folder->file("randlin1.pic"), picBytes(uniformColumns(columns, 40)));
        writeFile(folder->file("randlin2.pic"), picBytes(uniformColumns(columns, 40)));
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder->path());

        ResetEvaluation();
        window = openTestWindow("/opt/kurs/spektrum");
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        prepareForEvaluation(*window);
    }

    void cleanup() {
        window.reset();
        Grundfenster = nullptr;
        std::filesystem::current_path(previousFolder);
        folder.reset();
        ResetEvaluation();
    }

    void twoClicksCalibrateAndTheReadoutFollowsThePointer() {
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        QCOMPARE(window->windowTitle(), QStringLiteral("spektrum: Eichung des Spektrums"));
        QCOMPARE(window->Panel3->text(),
                 QStringLiteral(" mit linker Maustaste die 1. Sauerstoff-Linie anklicken !"));

        press(30);
        tick(); // panels show what the hook wrote on the tick before
        QCOMPARE(window->Panel3->text(), QStringLiteral(" nun die 2. O-Linie anklicken !"));
        release(30);
        press(70);
        release(70);
        tick();
        QCOMPARE(window->windowTitle(), QString::fromUtf8("spektrum: Wellenlängenmessung"));

        pointAt(50);
        tick();
        QCOMPARE(window->Panel3->text(), QStringLiteral(" lambda = 630.23800 nm"));
        QCOMPARE(window->Panel2->text(), QStringLiteral(" Wert1 =  1050, Wert2 =  1050 0"));
    }

    void tapsWithNoTickBetweenPressAndReleaseCalibrateToo() {
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {20, 10});
        tick();
        tick();
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100, 10});
        tick();
        tick();
        QVERIFY(Calibrated);
        QCOMPARE(LineX1, 20);
        QCOMPARE(LineX2, 100);
        QCOMPARE(window->Panel3->text(), QStringLiteral(" lambda = 630.27600 nm"));
    }

    void bothClicksWaitingBeforeATickCalibrate() {
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {20, 10});
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100, 10});
        for (int each = 0; each < 5; ++each) {
            tick();
        }
        QVERIFY(Calibrated);
        QCOMPARE(LineX1, 20);
        QCOMPARE(LineX2, 100);
    }

    // Over the form a release is not recorded: the buttons read up only with the next movement.
    // When that movement and the second press come with no tick between them (a loaded
    // machine), the hook must still see the buttons up before the second press.
    void aMoveAndPressOverTheFormWithNoTickBetweenTakeTheSecondLine() {
        window->GrafikinBitmapClick();
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        QWidget* form = window->centralWidget();
        QTest::mousePress(form, Qt::LeftButton, {}, {20, 10});
        tick();
        tick();
        QTest::mouseRelease(form, Qt::LeftButton, {}, {20, 10});
        tick();
        QTest::mouseMove(form, {100, 10});
        QTest::mousePress(form, Qt::LeftButton, {}, {100, 10});
        for (int each = 0; each < 5; ++each) {
            tick();
        }
        QVERIFY(Calibrated);
        QCOMPARE(LineX1, 20);
        QCOMPARE(LineX2, 100);
    }

    // Lines dragged before the button comes up: the first line is where its press went down,
    // the second, set anew while the button is held, where the button came up; the same
    // whether the ticks came between the events or the program was held up through them all.
    void draggedClicksSetTheSameLinesWithOrWithoutTicksBetween_data() {
        QTest::addColumn<bool>("heldUp");
        QTest::newRow("a tick after every event") << false;
        QTest::newRow("held up through both drags") << true;
    }

    void draggedClicksSetTheSameLinesWithOrWithoutTicksBetween() {
        QFETCH(bool, heldUp);
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        const auto send = [&](QEvent::Type type, int x, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(x, 10), window->GrafikBMP->mapToGlobal(QPointF(x, 10)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(window->GrafikBMP, &event);
            if (!heldUp) {
                tick();
                tick();
            }
        };
        for (const auto& [from, to] : {std::pair{20, 40}, std::pair{70, 110}}) {
            send(QEvent::MouseButtonPress, from, Qt::LeftButton);
            send(QEvent::MouseMove, to, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        }
        for (int each = 0; each < 10; ++each) {
            tick();
        }
        QVERIFY(Calibrated);
        QCOMPARE(LineX1, 20);
        QCOMPARE(LineX2, 110);
    }
};

QTEST_MAIN(CalibrationWindowTest)
#include "CalibrationWindowTest.moc"
