/*
 * Drives the automatic evaluation through the window's menu and checks the rows, mean speed and
 * message it leaves in the measurement log, and that a calibration in progress stays untouched.
 * Each test gets a fresh window and a scratch folder of sample images as its current folder; some
 * change an image there before the Start that reads it. Timer steps are made by calling the
 * handler directly. The evaluation and the measured lines are globals, so they are reset before
 * and after each test.
 */
#include "EvaluationProcess.h"
#include "EvaluationWindow.h"
#include "PicFile.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include "SampleData.h"

#include "app/AutomaticEvaluationCommand.h"
#include "app/Calibration.h"
#include "app/Evaluation.h"
#include "app/Measurement.h"
#include "app/MeasurementCommands.h"
#include "app/Messprotokoll.h"
#include "kernel/DrawingState.h"
#include "platform/ErrorDisplay.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/StatusPanel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// "Messung → Automatisch auswerten" in the real window after Ctrl+R, chosen with the mouse from
// the menu, on sample data written for each test.
class AutomaticEvaluationWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ScratchFolder> folder;
    std::filesystem::path previousFolder;
    std::unique_ptr<TGrundfenster> window;
    TAutomatischeAuswertung* command = nullptr;

    void tick() { window->OnTimer(); }

    // The press and the release each get a timer step of their own, because the calibration takes
    // a second line only after it has seen the first click released. The height is fixed; the
    // tests choose only the column.
    void click(int x) {
        QTest::mousePress(window->GrafikBMP, Qt::LeftButton, {}, {x, 10});
        tick();
        QTest::mouseRelease(window->GrafikBMP, Qt::LeftButton, {}, {x, 10});
        tick();
    }

    void start() {
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
    }

    // Opens "Messung" on the menu bar and clicks the command, as a user does.
    void chooseAutomatischAuswerten() {
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(Messung->Messungmenu->menuAction()).center());
        // The place of an action is known only once the menu is laid out, so the click on it has
        // to wait until the menu shows.
        QTRY_VERIFY(Messung->Messungmenu->isVisible());
        QTest::mouseClick(
            Messung->Messungmenu, Qt::LeftButton, {},
            Messung->Messungmenu->actionGeometry(command->AutomatischAuswerten).center());
        QTRY_VERIFY(!Messung->Messungmenu->isVisible());
        tick();
    }

    // Without a mean the result is NaN, which makes the tests' comparisons false, so a check that
    // expects a speed fails instead of passing by chance.
    static double meanSpeed() {
        const auto mean = MeasuredLines.mean();
        return mean ? mean->speedKmPerS : NAN;
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The folder must be current
    // before a Start looks for its images, and the window must exist before the two objects that
    // take a reference to it. The command comes after `Messung`, whose menu it joins.
    void init() {
        folder = std::make_unique<ScratchFolder>();
        sample::writeSampleData(folder->path());
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder->path());

        ResetEvaluation();
        MeasuredLines.clear();
        window = openTestWindow("/opt/kurs/spektrum");
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Messung = new TMessung(*window);
        command = new TAutomatischeAuswertung(*window, *Messung);
        prepareForEvaluation(*window);
    }

    // Runs after each test function and data row, failed ones included. The pointers are cleared
    // once the window is gone, so that no stale one reaches the next test. The former current
    // folder comes back before the scratch folder is released, so the process does not stand in a
    // folder that is being removed.
    void cleanup() {
        window.reset();
        Grundfenster = nullptr;
        Messung = nullptr;
        command = nullptr;
        std::filesystem::current_path(previousFolder);
        folder.reset();
        ResetEvaluation();
        MeasuredLines.clear();
    }

    void standsAfterLinieMessenAndWaitsForAStart() {
        const QList<QAction*> actions = Messung->Messungmenu->actions();
        QCOMPARE(actions.indexOf(command->AutomatischAuswerten),
                 actions.indexOf(Messung->LinieMessen) + 1);
        tick();
        QVERIFY(!command->AutomatischAuswerten->isEnabled());
        start();
        QVERIFY(command->AutomatischAuswerten->isEnabled());
    }

    // The same rows as the two O2 clicks and Strg+M on each Fe line give, and the user's
    // calibration in the middle of its first click stays where it is.
    void fillsTheLogAsTwoMeasurementsWouldAndLeavesTheClicksAlone() {
        start();
        // One click only: the calibration now waits for its second line, which is the state the
        // command has to preserve.
        click(sample::kReferenceColumn);
        QCOMPARE(window->Panel3->text(), QStringLiteral(" nun die 2. O-Linie anklicken !"));

        chooseAutomatischAuswerten();

        QCOMPARE(window->Panel3->text(), QStringLiteral(" nun die 2. O-Linie anklicken !"));
        QVERIFY(FirstLineSet);
        QVERIFY(!Calibrated);
        QCOMPARE(LineX1, sample::kReferenceColumn);
        QCOMPARE(window->windowTitle(), QStringLiteral("spektrum: Eichung des Spektrums"));
        const std::vector<measure::MeasuredLine> automatic = MeasuredLines.rows();
        QCOMPARE(automatic.size(), std::size_t{2});
        QCOMPARE(automatic[0].name, std::string("Fe I 630.1501"));
        QCOMPARE(automatic[1].name, std::string("Fe I 630.2494"));
        QVERIFY(std::abs(meanSpeed() - 2.0) < 0.02);
        TMessprotokoll& protokoll = Messung->protokoll();
        QVERIFY(protokoll.isVisible());
        QCOMPARE(protokoll.Tabelle->rowCount(), 2);
        QCOMPARE(protokoll.Meldung->text(), QString());

        // 150 columns on is well beyond the 20 that the calibration ignores, so this click
        // completes the pair begun before the run.
        click(sample::kReferenceColumn + 150);
        QVERIFY(Calibrated);
        // Measured by hand, each line is the very measurement that the log holds already.
        for (const sample::StatedLine& stated : sample::statedLineColumns()) {
            if (stated.fileName == "randlin1.pic" && stated.line.starts_with("Fe")) {
                const auto byHand = MeasureLineAt(static_cast<int>(std::lround(stated.column)));
                QVERIFY(!byHand.ok());
                QCOMPARE(byHand.failure().reason, measure::FailureReason::AlreadyInLog);
            }
        }
        QCOMPARE(MeasuredLines.rows().size(), std::size_t{2});

        // Both lines are in the log by now, so a second run adds no row and says why in the
        // message.
        chooseAutomatischAuswerten();
        QCOMPARE(MeasuredLines.rows().size(), std::size_t{2});
        QVERIFY2(protokoll.Meldung->text().contains(QStringLiteral("schon im Messprotokoll")),
                 qPrintable(protokoll.Meldung->text()));
    }

    // After a good run, a Start that could not read both images leaves the bands (or the
    // profiles behind a cleared drawing) of the run before; they are not evaluated again.
    void aStartThatDidNotReadBothImagesIsNotEvaluated_data() {
        // Empty `bytes` mean that the file is removed, other bytes that it is overwritten with
        // something that is no picture.
        QTest::addColumn<QString>("spoiled");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("randlin2.pic missing") << QStringLiteral("randlin2.pic") << QByteArray();
        QTest::newRow("randlin.bmp no picture, the Start ends with an error")
            << QStringLiteral("randlin.bmp") << QByteArray("BM kein Bild");
    }

    void aStartThatDidNotReadBothImagesIsNotEvaluated() {
        QFETCH(QString, spoiled);
        QFETCH(QByteArray, bytes);
        start();
        std::vector<std::string> errors;
        // The sink writes into a local vector, so it has to be taken out again before a failing
        // check can leave the function.
        platform::setErrorSink([&errors](const std::string& error) { errors.push_back(error); });
        const std::string name = folder->file(spoiled.toStdString());
        if (bytes.isEmpty()) {
            std::filesystem::remove(name);
        } else {
            writeFile(name, bytes.toStdString());
        }
        start();
        platform::setErrorSink({});
        // A missing file must not raise an error at the sink, while the broken picture must.
        QCOMPARE(errors.empty(), bytes.isEmpty());

        chooseAutomatischAuswerten();

        QVERIFY(MeasuredLines.empty());
        const QString message = Messung->protokoll().Meldung->text();
        QVERIFY2(message.contains(QStringLiteral("nicht vollst\u00E4ndig")), qPrintable(message));
    }

    // The east image wider than the west one, and mirrored: its Fe 630.1501 line lies beyond
    // the west image's last column, where the command line finds it too.
    void evaluatesEachSpectrumOnItsOwnWidth() {
        // Only randlin1.pic is taken from the 765-column pair, so the two images differ in width.
        // The folder already holds a file of that name from init, hence overwrite_existing.
        const ScratchFolder wider;
        sample::PairSettings settings;
        settings.columns = 765;
        sample::writeSamplePair(wider.path(), settings);
        std::filesystem::copy_file(wider.path() / "randlin1.pic", folder->path() / "randlin1.pic",
                                   std::filesystem::copy_options::overwrite_existing);
        mirrorPicFile(folder->path() / "randlin1.pic");
        const ProcessResult commandLine = runSpektrum({"--auswerten"}, folder->path());
        QCOMPARE(commandLine.exitCode, 0);
        start();

        chooseAutomatischAuswerten();

        QCOMPARE(MeasuredLines.rows().size(), std::size_t{2});
        QVERIFY(std::abs(meanSpeed() - 2.0) < 0.02);
        // The command line's mean, to its four decimals.
        const std::vector<std::string> records = csvRecords(commandLine.out);
        QCOMPARE(records.size(), std::size_t{5});
        // The printed mean is rounded to four decimals and may differ by half of the last place:
        // 1.99876 would print as 1.9988, which is 0.00004 away.
        QVERIFY(std::abs(std::stod(csvFields(records[3])[7]) - meanSpeed()) <= 0.00005);
    }

    // `rows` is what the log must hold afterwards: a mirrored spectrum is still measured and only
    // remarked on, while one without lines yields no row.
    void reportsInTheLog_data() {
        QTest::addColumn<bool>("westMirrored");
        QTest::addColumn<bool>("westLineless");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");

        QTest::newRow("mirrored west spectrum")
            << true << false << 2
            << QStringLiteral("Im Spektrum \u201Erandlin2.pic\u201C ist die "
                              "Wellenl\u00E4ngenachse gespiegelt");
        QTest::newRow("no lines in the west spectrum")
            << false << true << 0
            << QStringLiteral("Im Spektrum \u201Erandlin2.pic\u201C lassen sich die vier Linien "
                              "nicht sicher zuordnen");
    }

    void reportsInTheLog() {
        QFETCH(bool, westMirrored);
        QFETCH(bool, westLineless);
        QFETCH(int, rows);
        QFETCH(QString, message);
        if (westMirrored) {
            mirrorPicFile(folder->path() / "randlin2.pic");
        }
        if (westLineless) {
            // A gentle slope: the run plots it, but there is no line to find.
            std::vector<std::uint16_t> slope(600);
            // One count more per column, from 20000 to 20599, gives a profile that is not constant
            // and yet has no dip.
            for (std::size_t column = 0; column < slope.size(); ++column) {
                slope[column] = static_cast<std::uint16_t>(20000 + column);
            }
            writeFile(folder->file("randlin2.pic"), picBytes(uniformColumns(slope, 30)));
        }
        start();

        chooseAutomatischAuswerten();

        QCOMPARE(static_cast<int>(MeasuredLines.rows().size()), rows);
        TMessprotokoll& protokoll = Messung->protokoll();
        QVERIFY(protokoll.isVisible());
        QVERIFY2(protokoll.Meldung->text().startsWith(message),
                 qPrintable(protokoll.Meldung->text()));
        // With no rows there is no mean, and the NaN would fail this check.
        if (rows > 0) {
            QVERIFY(std::abs(meanSpeed() - 2.0) < 0.02);
        }
        // Still the first prompt: the run has not been taken for a calibration click.
        QCOMPARE(window->Panel3->text(),
                 QStringLiteral(" mit linker Maustaste die 1. Sauerstoff-Linie anklicken !"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include has to follow
// the class, since a Q_OBJECT class defined in a .cpp file needs its generated code compiled along
// with it.
QTEST_MAIN(AutomaticEvaluationWindowTest)
#include "AutomaticEvaluationWindowTest.moc"
