/*
 * Drives the real main window through Qt Test: sample images are written to a scratch folder,
 * Ctrl+R starts the evaluation, two clicks calibrate it and Ctrl+M measures at the pointer, with
 * timer ticks called by hand. Results are read from the global MeasuredLines, from the log window
 * and from exported CSV text. Error messages and file dialogs go to callbacks set in init(), so no
 * real dialog has to be answered. init() and cleanup() surround each test and reset the globals
 * that outlive a window. Measuring needs a start followed by both clicks, which
 * startAndCalibrate() performs.
 */
#include "EvaluationWindow.h"
#include "PicFile.h"
#include "support/CsvRecords.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include "SampleData.h"
#include "app/Calibration.h"
#include "app/ChosenSpectra.h"
#include "app/Evaluation.h"
#include "app/Measurement.h"
#include "app/MeasurementCommands.h"
#include "app/Messprotokoll.h"
#include "kernel/DrawingState.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/StatusPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>

// The measurement as a pupil makes it in the real window: Ctrl+R, two clicks on the O2 lines,
// the pointer on each Fe line and Ctrl+M, with the ticks driven one by one.
class MeasurementWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ScratchFolder> folder;
    std::filesystem::path previousFolder;
    std::unique_ptr<TGrundfenster> window;
    std::vector<std::string> errors;
    // The path handed to the CSV save dialog; while it is empty the dialog gets none. A test that
    // saves sets it beforehand.
    std::optional<std::string> dialogAnswer;
    // Indices follow the sample's lines: 0 and 2 are the iron lines to measure, 1 and 3 the O2
    // lines used for calibration.
    std::vector<sample::StatedLine> stated = sample::statedLineColumns();

    void tick() { window->OnTimer(); }

    void click(int x) {
        // Each half of the click needs its own tick: the handler run by the tick looks at the
        // button state, so a press and release between two ticks would go unseen.
        QTest::mousePress(window->GrafikBMP, Qt::LeftButton, {}, {x, 10});
        tick();
        QTest::mouseRelease(window->GrafikBMP, Qt::LeftButton, {}, {x, 10});
        tick();
    }
    // QTest drops a move to where its last move went, though a click elsewhere came between:
    // two moves make sure the pointer's column is x.
    void pointAt(int x) {
        QTest::mouseMove(window->GrafikBMP, {x, 11});
        QTest::mouseMove(window->GrafikBMP, {x, 10});
        tick();
        QCOMPARE(MouseX, x);
    }
    int eastColumn(int line) const {
        // Stated columns are fractional; the nearest whole one serves as pointer position and as
        // index into the profiles.
        return static_cast<int>(std::lround(stated[static_cast<std::size_t>(line)].column));
    }
    void startAndCalibrate() {
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        // The clicks fall one column outside the stated positions on either side, so the
        // calibration is not handed the exact line columns.
        click(eastColumn(1) - 1);
        click(eastColumn(3) + 1);
        // QVERIFY in a helper returns from the helper alone; the calling test goes on with a
        // recorded failure.
        QVERIFY(Calibrated);
    }
    void measureAt(int x) {
        // The tick inside pointAt has to come before the key, because it updates MouseX, the
        // pointer's column.
        pointAt(x);
        QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    }
    void measureBothIronLines() {
        // Three columns off the line: the measurement has to find the line near the pointer.
        measureAt(eastColumn(0) + 3);
        measureAt(eastColumn(2) + 3);
    }
    TMessprotokoll& protokoll() { return Messung->protokoll(); }

    // Cuts the east image, randlin1.pic, to its first `width` columns.
    static void keepEastColumns(std::uint16_t width) {
        writeFile("randlin1.pic",
                  picBytes(firstColumns(picImageOf(readFile("randlin1.pic")), width)));
    }
    // "Profile exportieren…" into profile.csv, read back.
    CsvRecords exportProfiles() {
        dialogAnswer = folder->file("profile.csv");
        Messung->ProfileExportieren->trigger();
        // The first record is the header, so image column n is found in record n + 1.
        return splitRecords(readFile(*dialogAnswer), ',');
    }

    // The log's records "Fe I ..." as read back from a table text: speed and its sigma.
    static void compareWithLog(const std::string& text, char separator) {
        const CsvRecords records = splitRecords(text, separator);
        // Two measured lines give a header, two rows and the mean, with at least one more record
        // besides.
        QVERIFY(records.size() >= 5);
        QCOMPARE(records[0].size(), 9U);
        QCOMPARE(records[0][7], std::string("v_km_s"));
        const auto& rows = MeasuredLines.rows();
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const std::vector<std::string>& record = records[index + 1];
            QCOMPARE(record[0], rows[index].name);
            // 5e-8 is half a unit in the seventh decimal and 5e-5 half a unit in the fourth, which
            // leaves room for rounding in the text and for nothing coarser.
            QVERIFY(std::abs(numberField(record[2]) - rows[index].eastWavelengthNm) <= 5e-8);
            QVERIFY(std::abs(numberField(record[4]) - rows[index].westWavelengthNm) <= 5e-8);
            QVERIFY(std::abs(numberField(record[7]) - rows[index].speedKmPerS) <= 5e-5);
            QVERIFY(std::abs(numberField(record[8]) - rows[index].speedSigmaKmPerS) <= 5e-5);
        }
        const std::vector<std::string>& mean = records[rows.size() + 1];
        QCOMPARE(mean[0], std::string("mean"));
        QVERIFY(std::abs(numberField(mean[7]) - MeasuredLines.mean()->speedKmPerS) <= 5e-5);
    }

  private Q_SLOTS:
    // Writing past a file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error code, as the save test with the full disk needs.
    void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }

    void init() {
        folder = std::make_unique<ScratchFolder>();
        sample::writeSampleData(folder->path());
        previousFolder = std::filesystem::current_path();
        // Has to happen before the first Ctrl+R, since the images are opened by bare name.
        std::filesystem::current_path(folder->path());
        errors.clear();
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
        platform::setFileDialogAnswerer(
            [this](const platform::FileDialogRequest& request) -> std::optional<std::string> {
                if (request.type != platform::FileType::Csv) {
                    return std::nullopt;
                }
                return dialogAnswer;
            });

        ResetEvaluation();
        MeasuredLines.clear();
        window = openTestWindow("/opt/kurs/spektrum");
        // prepareForEvaluation expects a window that is already exposed, so the wait comes before
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Messung = new TMessung(*window);
        prepareForEvaluation(*window);
    }

    void cleanup() {
        // The window goes before the callbacks and the folder, so that anything it still does on
        // closing would find them in place.
        window.reset();
        Messung = nullptr;
        Grundfenster = nullptr;
        platform::setErrorSink({});
        platform::setFileDialogAnswerer({});
        std::filesystem::current_path(previousFolder);
        folder.reset();
        ResetEvaluation();
        MeasuredLines.clear();
        ChosenSpectra.reset();
    }

    void theMenuComesAfterGrafikAndMeasuresOnlyOnceCalibrated() {
        const QList<QAction*> menus = window->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[2]->text(), QStringLiteral("Messung"));
        QVERIFY(!Messung->LinieMessen->isEnabled());
        QCOMPARE(Messung->LinieMessen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));

        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        // The shortcut belongs to a disabled action here, so the key has no effect and the log
        // stays empty.
        measureAt(eastColumn(0));
        QVERIFY(MeasuredLines.empty());
        QVERIFY(!Messung->LinieMessen->isEnabled());

        click(eastColumn(1));
        click(eastColumn(3));
        QVERIFY(Messung->LinieMessen->isEnabled());
    }

    void ctrlMOnEachIronLineFillsTwoRowsWithTheGeneratedSpeed() {
        startAndCalibrate();
        const QString caption = window->windowTitle();
        measureBothIronLines();

        QCOMPARE(MeasuredLines.rows().size(), 2U);
        QCOMPARE(MeasuredLines.rows()[0].name, std::string("Fe I 630.1501"));
        QCOMPARE(MeasuredLines.rows()[1].name, std::string("Fe I 630.2494"));
        // The sample data is generated for 2.0 km/s; the mean may miss it by one percent.
        QVERIFY(std::abs(MeasuredLines.mean()->speedKmPerS - 2.0) <= 0.02);
        QVERIFY(protokoll().isVisible());
        QVERIFY(protokoll().isWindow());
        QCOMPARE(protokoll().Tabelle->rowCount(), 2);
        QVERIFY(protokoll().Ergebnis->text().contains(QStringLiteral("v_sid")));
        QVERIFY(protokoll().Meldung->text().isEmpty());

        // The main window shows what it showed before: the caption and the readout.
        tick();
        QCOMPARE(window->windowTitle(), caption);
        QVERIFY(window->Panel3->text().startsWith(QStringLiteral(" lambda =")));
        QVERIFY(errors.empty());
    }

    void aLineThatCannotBeMeasuredGivesAMessageAndNoRow_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("far from any line") << 520 << QStringLiteral("keine Linie");
        QTest::newRow("on the continuum between two lines") << 264 << QStringLiteral("keine Linie");
    }

    void aLineThatCannotBeMeasuredGivesAMessageAndNoRow() {
        QFETCH(int, column);
        QFETCH(QString, expected);
        startAndCalibrate();
        // One good measurement first, so that an unchanged count of 1 shows both that nothing was
        // added and that nothing was lost.
        measureAt(eastColumn(0) + 3);
        QCOMPARE(MeasuredLines.rows().size(), 1U);

        measureAt(column);
        QCOMPARE(MeasuredLines.rows().size(), 1U);
        QCOMPARE(protokoll().Tabelle->rowCount(), 1);
        QVERIFY2(protokoll().Meldung->text().contains(expected),
                 qPrintable(protokoll().Meldung->text()));
        QVERIFY(errors.empty());
    }

    // The band of an image the last Start did not find still shows the run before; measuring
    // it would log that run's line as if it were of the files now in the folder.
    void aStartThatDidNotFindBothImagesIsNotMeasured() {
        // This first start reads both images, so after the removal the second profile still holds
        // values and the calibration succeeds. The refusal must come from the missing file, not
        // from missing data.
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        std::filesystem::remove("randlin2.pic");
        startAndCalibrate();
        measureAt(eastColumn(0) + 3);
        QVERIFY(MeasuredLines.empty());
        QVERIFY2(protokoll().Meldung->text().contains(QStringLiteral("randlin2.pic")),
                 qPrintable(protokoll().Meldung->text()));

        sample::writeSampleData(folder->path());
        startAndCalibrate();
        measureAt(eastColumn(0) + 3);
        QCOMPARE(MeasuredLines.rows().size(), 1U);
    }

    // With images chosen in place of the fixed files, a limb's message names the chosen file.
    void aMessageNamesTheChosenImageOfItsLimb() {
        // After the renaming the fixed names no longer exist, so the run can only succeed with the
        // chosen files.
        std::filesystem::rename("randlin1.pic", "ost.pic");
        std::filesystem::rename("randlin2.pic", "west.pic");
        ChooseSpectraFromCommandLine("ost.pic", "west.pic");
        startAndCalibrate();
        measureAt(520);
        const QString message = protokoll().Meldung->text();
        QVERIFY2(message.startsWith(QStringLiteral("Ostrand (ost.pic): ")), qPrintable(message));
        QVERIFY(MeasuredLines.empty());
    }

    void theLogOutlivesStartAndLosesOnlyWhatTheUserDeletes() {
        startAndCalibrate();
        measureBothIronLines();
        // A new start drops the calibration, which disables measuring, but leaves the two logged
        // rows alone.
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        QVERIFY(!Messung->LinieMessen->isEnabled());
        QCOMPARE(MeasuredLines.rows().size(), 2U);

        protokoll().Tabelle->selectRow(0);
        QTest::mouseClick(protokoll().ZeileLoeschen, Qt::LeftButton);
        QCOMPARE(MeasuredLines.rows().size(), 1U);
        QCOMPARE(MeasuredLines.rows()[0].name, std::string("Fe I 630.2494"));
        QCOMPARE(protokoll().Tabelle->rowCount(), 1);

        QTest::mouseClick(protokoll().AllesLoeschen, Qt::LeftButton);
        QVERIFY(MeasuredLines.empty());
        QVERIFY(!protokoll().Kopieren->isEnabled());
    }

    void copiedTextAndSavedCsvReadBackIntoTheSameNumbers() {
        startAndCalibrate();
        measureBothIronLines();
        QTest::mouseClick(protokoll().Kopieren, Qt::LeftButton);
        compareWithLog(QApplication::clipboard()->text().toStdString(), '\t');

        dialogAnswer = folder->file("protokoll.csv");
        QTest::mouseClick(protokoll().Speichern, Qt::LeftButton);
        QVERIFY(errors.empty());
        compareWithLog(readFile(*dialogAnswer), ',');
    }

    void aFailedSaveSaysSoInGermanAndKeepsTheFileThatWasThere_data() {
        QTest::addColumn<bool>("diskFillsUp");
        QTest::newRow("no such folder") << false;
        QTest::newRow("the disk fills up") << true;
    }

    void aFailedSaveSaysSoInGermanAndKeepsTheFileThatWasThere() {
        QFETCH(bool, diskFillsUp);
        startAndCalibrate();
        measureBothIronLines();
        const std::string before = "line,rest_nm\nvorher\n";
        if (diskFillsUp) {
            dialogAnswer = folder->file("protokoll.csv");
            writeFile(*dialogAnswer, before);
            // The file is written before the limit of 64 bytes takes effect, and the limit ends
            // with this block, before the file is read back. The log is longer than that, so the
            // save breaks off midway.
            const FileSizeLimit limit(64);
            QTest::mouseClick(protokoll().Speichern, Qt::LeftButton);
        } else {
            dialogAnswer = folder->file("kein-ordner/protokoll.csv");
            QTest::mouseClick(protokoll().Speichern, Qt::LeftButton);
        }
        QCOMPARE(errors.size(), 1U);
        QVERIFY2(errors[0].find("konnte nicht gespeichert werden") != std::string::npos,
                 errors[0].c_str());
        if (diskFillsUp) {
            // The old content has to survive, so the save must not write into the existing file
            // until the new text is complete.
            QCOMPARE(readFile(*dialogAnswer), before);
        } else {
            QVERIFY(!std::filesystem::exists(*dialogAnswer));
        }
        QCOMPARE(MeasuredLines.rows().size(), 2U);
    }

    void exportedProfilesCarryEachSpectrumsOwnWavelengths() {
        startAndCalibrate();
        const CsvRecords records = exportProfiles();
        QVERIFY(errors.empty());
        QCOMPARE(records.size(), 601U);
        QCOMPARE(records[0][3], std::string("profile1"));
        for (int line : {1, 3}) {
            const std::vector<std::string>& record =
                records[static_cast<std::size_t>(eastColumn(line)) + 1];
            // Fields 3 and 4 hold the profile values, 1 and 2 the east and west wavelengths for
            // the same column.
            QCOMPARE(std::stoi(record[3]), Profile1[static_cast<std::size_t>(eastColumn(line))]);
            QCOMPARE(std::stoi(record[4]), Profile2[static_cast<std::size_t>(eastColumn(line))]);
            const double stated = sample::kLines[static_cast<std::size_t>(line)].wavelength;
            QVERIFY(std::abs(numberField(record[1]) - stated) < 0.0001);
            QVERIFY(std::abs(numberField(record[2]) - stated) < 0.0001);
        }
    }

    // The east image narrower than the west one: the drawing takes the second image's width
    // for both bands, the measurement each image's own.
    void anEastImageNarrowerThanTheWestOneIsMeasuredAndExportedOverItsOwnColumns() {
        constexpr std::uint16_t eastWidth = 540;
        keepEastColumns(eastWidth);
        startAndCalibrate();
        measureBothIronLines();
        QCOMPARE(MeasuredLines.rows().size(), 2U);
        QVERIFY(std::abs(MeasuredLines.mean()->speedKmPerS - 2.0) <= 0.02);

        const CsvRecords records = exportProfiles();
        QVERIFY(errors.empty());
        QCOMPARE(records.size(), 601U);
        // The first and the last column the east image has, 0 and 539; the loop after this one
        // takes the first column beyond it, 540, and the last of the west image, 599.
        for (std::size_t column : {std::size_t{0}, std::size_t{eastWidth} - 1}) {
            QCOMPARE(std::stoi(records[column + 1][3]), Profile1[column]);
            QVERIFY(!records[column + 1][1].empty());
        }
        for (std::size_t column : {std::size_t{eastWidth}, std::size_t{599}}) {
            const std::vector<std::string>& record = records[column + 1];
            // Empty fields and not zeros, so a reader can tell that the east image has no such
            // column.
            QCOMPARE(record[1], std::string());
            QCOMPARE(record[3], std::string());
            QCOMPARE(std::stoi(record[4]), Profile2[column]);
            QVERIFY(!record[2].empty());
        }
    }

    // An east image that ends before the second O2 line has no scale; the west one still has
    // its own, and the export keeps its wavelengths.
    void anEastImageEndingBeforeTheSecondClickLeavesTheWestWavelengthsInTheExport() {
        constexpr std::uint16_t eastWidth = 330;
        keepEastColumns(eastWidth);
        startAndCalibrate();

        const CsvRecords records = exportProfiles();
        QVERIFY(errors.empty());
        QCOMPARE(records.size(), 601U);
        for (int line : {1, 3}) {
            const std::vector<std::string>& record =
                records[static_cast<std::size_t>(eastColumn(line)) + 1];
            // A scale takes both O2 lines; without the second, the east wavelength stays empty at
            // the first one too.
            QCOMPARE(record[1], std::string());
            const double stated = sample::kLines[static_cast<std::size_t>(line)].wavelength;
            QVERIFY(std::abs(numberField(record[2]) - stated) < 0.0001);
        }
        // Record 330 is column 329, the last the east image has: its values are exported though
        // its wavelengths are not.
        QCOMPARE(std::stoi(records[eastWidth][3]), Profile1[eastWidth - 1]);
    }

    // After a good run of other widths, a Start that reads one image or none leaves profiles
    // of two runs (the east one even padded to a width it never had): nothing of it is
    // exported as the files now in the folder.
    void aStartThatDidNotReadBothImagesIsNotExported_data() {
        QTest::addColumn<QString>("spoiled");
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("randlin1.pic missing") << QStringLiteral("randlin1.pic") << false;
        QTest::newRow("randlin2.pic cut short") << QStringLiteral("randlin2.pic") << true;
    }

    void aStartThatDidNotReadBothImagesIsNotExported() {
        QFETCH(QString, spoiled);
        QFETCH(bool, cutShort);
        const PicImage west = picImageOf(readFile("randlin2.pic"));
        keepEastColumns(540);
        // The good run works with 540 and 600 columns, and the west file is then replaced by one
        // of 400, so leftovers of the first run would have the wrong width.
        startAndCalibrate();
        writeFile("randlin2.pic", picBytes(firstColumns(west, 400)));
        if (cutShort) {
            const std::string whole = readFile(spoiled.toStdString());
            writeFile(spoiled.toStdString(), whole.substr(0, whole.size() / 2));
        } else {
            std::filesystem::remove(spoiled.toStdString());
        }
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        tick();
        // A missing image lets the run go on, while one cut short ends it with an error that
        // reaches the sink.
        QCOMPARE(errors.size(), cutShort ? 1U : 0U);

        // The dialog would get a valid path, so the file's absence shows that the export was
        // refused.
        dialogAnswer = folder->file("profile.csv");
        Messung->ProfileExportieren->trigger();
        QVERIFY(!std::filesystem::exists(*dialogAnswer));
        const QString message = protokoll().Meldung->text();
        QVERIFY2(message.contains(QStringLiteral("nicht vollst\u00E4ndig")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("exportiert")), qPrintable(message));
    }
};

// QTEST_MAIN supplies main(). The moc include after it is needed because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(MeasurementWindowTest)
#include "MeasurementWindowTest.moc"
