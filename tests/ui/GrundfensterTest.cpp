#include "support/TestWindow.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/InfoPaintBox.h"

#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ErrorDisplay.h"
#include "platform/Errors.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

std::vector<int> buttonsSeenByHook;
int startProcCalls = 0;
bool hookActiveDuringStart = true;

void recordingTimerProc() { buttonsSeenByHook.push_back(MouseButtons); }
void recordingStartProc() {
    ++startProcCalls;
    hookActiveDuringStart = HookActive;
}
void failingStartProc() { throw platform::InOutError("Lesefehler: Testdatei"); }

void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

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
        window = openTestWindow("/opt/kurs.2000/spektrum");
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        window.reset();
        Grundfenster = nullptr;
        platform::setErrorSink({});
    }

    void captionFollowsTitleOnTheRunningTimer() {
        window->Timer->start();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("spektrum"));
        DrawingState.Title = "Eichung des Spektrums";
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("spektrum: Eichung des Spektrums"));
        DrawingState.Title.clear();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("spektrum"));
    }

    void panelsShowTheStatusTexts() {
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
        QCOMPARE(window->Panel2->width(), window->Panel1->width() / 2);
        QCOMPARE(GraphHeight(), clientHeight - 22);
        QCOMPARE(GraphWidth(), window->clientWidth());
    }

    void tickPutsAStatusBarMovedSidewaysBack() {
        window->Panel1->move(35, window->Panel1->y());
        tick();
        QCOMPARE(window->Panel1->x(), 0);
    }

    void startRunsTheStartHookWithTheTimerHookHeldOff() {
        DrawingState.StartProc = recordingStartProc;
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(startProcCalls, 1);
        QVERIFY(!hookActiveDuringStart);
        QVERIFY(HookActive);
    }

    void failedStartShowsItsErrorAndKeepsTheTimerHookOff() {
        DrawingState.StartProc = failingStartProc;
        DrawingState.TimerProc = recordingTimerProc;
        window->EingabeItem->trigger();
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors.front(), std::string("Lesefehler: Testdatei"));
        QVERIFY(!HookActive);
        tick();
        QVERIFY(buttonsSeenByHook.empty());
    }

    void keyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("added");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << QString(QChar(23));
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << QString(QChar(13));
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << QString(QChar(22));
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << QString(QChar(1));
        QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << QString(QChar(1));
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << QString(QChar(12));
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QString(QChar(27));
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << QStringLiteral("a");
        QTest::newRow("shift") << int(Qt::Key_Shift) << 0 << QString();
    }

    void keyCodes() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, added);
        QTest::keyClick(window.get(), static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QCOMPARE(QString::fromStdString(DrawingState.KeyBuffer), added);
    }

    void keyBufferHoldsAtMost255() {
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
        SavedInfoText = "Spektrum & Test";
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
        sendMouse(image, QEvent::MouseButtonPress, {40, 50}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(MouseButtons, 1);
        QCOMPARE(MouseX, 40);
        QCOMPARE(MouseY, 50);
        tick();
        sendMouse(image, QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(MouseX, 60);
        QCOMPARE(MouseButtons, 1);
        sendMouse(image, QEvent::MouseMove, {61, 50}, Qt::NoButton,
                  Qt::LeftButton | Qt::RightButton);
        QCOMPARE(MouseButtons, 3);
        sendMouse(image, QEvent::MouseButtonRelease, {61, 50}, Qt::LeftButton, Qt::RightButton);
        QCOMPARE(MouseButtons, 2);
        sendMouse(image, QEvent::MouseMove, {62, 50}, Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(MouseButtons, 0);
    }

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
        const QPoint insideBox =
            window->PaintBox->mapTo(window.get(), window->PaintBox->rect().center());
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, insideBox);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, insideBox);
        QCOMPARE(MouseButtons, 0);
        QCOMPARE(MouseX, 0);
    }

    void aTapBetweenTwoTicksReachesTheHookAsPressThenRelease() {
        window->GrafikinBitmapClick();
        window->PaintBox->hide();
        DrawingState.TimerProc = recordingTimerProc;
        QTest::mouseClick(window->GrafikBMP, Qt::LeftButton, {}, {100, 100});
        tick();
        tick();
        tick();
        QCOMPARE(buttonsSeenByHook, (std::vector<int>{1, 0, 0}));
    }

    void bitmapModeOnOffOnKeepsTheBitmap() {
        window->formCanvas().setPixel(3, 3, platform::makeRgb(255, 0, 0));
        window->GrafikinBitmapClick();
        QVERIFY(BitmapMode && BitmapCreated);
        QVERIFY(window->GrafikinBitmap->isChecked());
        QVERIFY(window->BMP2Clpbrd->isEnabled());
        QVERIFY(!window->ClpBrd2BMP->isEnabled());
        QCOMPARE(DrawingState.Canvas, &window->GrafikBMP->canvas());
        QCOMPARE(DrawingState.Canvas->pixel(3, 3), platform::makeRgb(255, 0, 0));
        DrawingState.Canvas->setPixel(4, 4, platform::kBlack);
        platform::Bitmap* picture = window->GrafikBMP->picture();

        window->GrafikinBitmapClick();
        QVERIFY(!BitmapMode);
        QVERIFY(!window->GrafikBMP->isVisible());
        QVERIFY(!window->BMP2Clpbrd->isEnabled());
        QCOMPARE(DrawingState.Canvas, &window->formCanvas());
        DrawingState.Canvas->setPixel(5, 5, platform::kBlack);

        ClipboardUsed = true;
        window->GrafikinBitmapClick();
        QCOMPARE(window->GrafikBMP->picture(), picture);
        QVERIFY(window->ClpBrd2BMP->isEnabled());
        QCOMPARE(DrawingState.Canvas->pixel(4, 4), platform::kBlack);
        QCOMPARE(DrawingState.Canvas->pixel(5, 5), platform::kWhite);
    }

    void switchingBitmapModeOnCopiesTheClientAreaAboveTheStatusBar() {
        const int lastCopiedRow = window->clientHeight() - window->Panel2->height() - 3 - 1;
        window->formCanvas().setPixel(7, lastCopiedRow, platform::kBlack);
        window->formCanvas().setPixel(7, lastCopiedRow + 1, platform::kBlack);
        window->GrafikinBitmapClick();
        QCOMPARE(DrawingState.Canvas->pixel(7, lastCopiedRow), platform::kBlack);
        QCOMPARE(DrawingState.Canvas->pixel(7, lastCopiedRow + 1), platform::kWhite);
        QCOMPARE(DrawingState.Canvas->width(), DrawingState.ScreenWidth);
        QCOMPARE(DrawingState.Canvas->height(), DrawingState.ScreenHeight);
    }

    void informationStaysDisabledWhenTheTextCameLate() {
        QVERIFY(!window->Information->isEnabled());
        DrawingState.InfoText = "A & B";
        tick();
        QVERIFY(!window->Information->isEnabled());
        window.reset();
        window = std::make_unique<TGrundfenster>();
        QVERIFY(window->Information->isEnabled());
    }

    void menuCaptionsAndShortcuts_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Start") << "EingabeItem" << "Start" << QKeySequence("Ctrl+R");
        QTest::newRow("Information") << "Information" << "Information" << QKeySequence("Ctrl+I");
        QTest::newRow("Ende") << "EndeItem" << "Ende" << QKeySequence("Ctrl+C");
        QTest::newRow("farbig") << "farbigItem" << "farbig" << QKeySequence();
        QTest::newRow("löschen") << "Grafikloeschen" << QString::fromUtf8("Grafik löschen")
                                 << QKeySequence("Ctrl+L");
        QTest::newRow("Bitmap") << "GrafikinBitmap" << "Grafik in Bitmap" << QKeySequence("Ctrl+B");
        QTest::newRow("speichern") << "Grafikspeichern" << "Grafik speichern"
                                   << QKeySequence("Ctrl+S");
        QTest::newRow("laden") << "Grafikladen" << "Grafik laden" << QKeySequence("Alt+S");
    }

    void menuCaptionsAndShortcuts() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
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
        QFAIL("no such item");
    }
};

QTEST_MAIN(GrundfensterTest)
#include "GrundfensterTest.moc"
