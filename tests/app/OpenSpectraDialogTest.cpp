/*
 * Drives the dialog that chooses the two spectrum files with simulated keys and clicks, and checks
 * what reaches ChosenSpectra, the profiles and the log window. QtTest calls init before each test:
 * it writes small images into a scratch folder, redirects error and notice messages into vectors
 * and opens the window, and cleanup takes all this down again. A test passes its steps to
 * withDialog, which triggers the menu item and runs them while the dialog is modal. Several tests
 * then press Ctrl+R and compare what the evaluation made of the choice. Because the choice, the
 * evaluation and the window pointers are globals, they are reset between tests.
 */
#include "EvaluationWindow.h"
#include "ImageFiles.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include "app/ChosenSpectra.h"
#include "app/Evaluation.h"
#include "app/MeasurementCommands.h"
#include "app/Messprotokoll.h"
#include "app/OpenSpectraCommand.h"
#include "kernel/DrawingState.h"
#include "platform/ErrorDisplay.h"
#include "platform/NoticeDisplay.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/OpenSpectraDialog.h"
#include "ui/SpectrumFilePanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <fitsio.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

// The open dialog as a user works it: the menu item of the real window, typed paths, the band
// set in its spin boxes, then Ctrl+R.
class OpenSpectraDialogTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<TGrundfenster> window;
    // Set by init from InstallOpenSpectraCommand; withDialog triggers it to open the dialog.
    QAction* openItem = nullptr;
    // Filled by the error sink from init on, so a test can check both the number and the text of
    // messages.
    std::vector<std::string> errors;
    std::vector<std::string> notices;

    // Runs `work` on the dialog once it is shown by the menu item, and waits for it to end.
    void withDialog(const std::function<void(OpenSpectraDialog&)>& work) {
        // Stays false if the dialog never came up, or if one of the checks before `work` failed,
        // since QVERIFY returns from the lambda only.
        bool ran = false;
        // Queued before the trigger because the trigger returns only after the dialog has closed;
        // the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<OpenSpectraDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Spektren öffnen"));
            // A failed check inside `work` returns from `work` alone, so the lines below still run
            // and the dialog is still closed.
            work(*dialog);
            ran = true;
            // Work that neither accepted nor closed the dialog ends in a cancel here; otherwise
            // the trigger would never return.
            if (dialog->isVisible()) {
                QTest::mouseClick(dialog->AbbrechenBtn, Qt::LeftButton);
            }
        });
        openItem->trigger();
        QVERIFY(ran);
    }

    // Replaces the whole path, then presses Return so that the field finishes its editing and the
    // panel takes the file.
    static void typePath(SpectrumFilePanel& panel, const std::string& path) {
        panel.PfadEdit->setFocus();
        panel.PfadEdit->selectAll();
        QTest::keyClicks(panel.PfadEdit, QString::fromStdString(path));
        QTest::keyClick(panel.PfadEdit, Qt::Key_Return);
    }

    // Replaces the number; Tab moves the focus on, which makes the spin box commit what was typed.
    static void typeNumber(QSpinBox* box, int value) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Tab);
    }

  private Q_SLOTS:
    void init() {
        folder = std::make_unique<ScratchFolder>();
        // East: 6 columns × 4 rows, sample 10 y + x + 1000; west: twice that and 1000 columns.
        std::vector<std::uint16_t> east;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                // The last sample, x = 5 in row y = 3, is 1000 + 30 + 5 = 1035.
                east.push_back(static_cast<std::uint16_t>(1000 + 10 * y + x));
            }
        }
        writeGrey16(folder->file("ost.png"), "PNG", 6, 4, east);
        FitsFile wide;
        wide.bitpix = USHORT_IMG;
        wide.axes = {1000, 8};
        std::vector<double> westValues;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 1000; ++x) {
                // The row does not enter the value, so the mean over any band of west rows is 2000
                // + x.
                westValues.push_back(2000 + x);
            }
        }
        writeFits(folder->file("west.fits"), wide, westValues);
        // Same samples, but with a linear axis in air wavelengths: column 1 lies at 630 nm and
        // column 1000 at 630 + 999 × 0.0005 = 630.4995 nm.
        FitsFile withAxis = wide;
        withAxis.textKeys = {{"CTYPE1", "AWAV"}, {"CUNIT1", "nm"}};
        withAxis.numberKeys = {{"CRVAL1", 630.0}, {"CDELT1", 0.0005}, {"CRPIX1", 1}};
        writeFits(folder->file("achse.fits"), withAxis, westValues);
        // Begins like a FITS header but has only 16 bytes, far less than the 2880 of one header
        // block.
        writeFile(folder->file("kaputt.fits"), "SIMPLE  = kaputt");

        ChosenSpectra.reset();
        ResetEvaluation();
        errors.clear();
        notices.clear();
        // Both sinks are set before the window opens, so messages from its start are caught as
        // well.
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
        platform::setNoticeSink([this](const std::string& message) { notices.push_back(message); });
        window = openTestWindow("/opt/kurs/spektrum");
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        prepareForEvaluation(*window);
        Messung = new TMessung(*window);
        openItem = InstallOpenSpectraCommand(*window);
    }

    // The window goes first, while the folder and the sinks still exist; the sinks go last, so a
    // message during the teardown still lands in the vectors they capture through `this`.
    void cleanup() {
        window.reset();
        Messung = nullptr;
        Grundfenster = nullptr;
        folder.reset();
        ChosenSpectra.reset();
        ResetEvaluation();
        platform::setErrorSink(nullptr);
        platform::setNoticeSink(nullptr);
    }

    void itemStandsInTheActionMenuAfterStart() {
        const QList<QAction*> items = window->GrafikmenuTitel->actions();
        QVERIFY(items.size() >= 2);
        QCOMPARE(items[0], window->EingabeItem);
        QCOMPARE(items[1], openItem);
        QCOMPARE(openItem->text(), QString::fromUtf8("Spektren öffnen…"));
    }

    void chosenBandAndBinningAreWhatStartReads() {
        withDialog([&](OpenSpectraDialog& dialog) {
            typePath(*dialog.OstPanel, folder->file("ost.png"));
            typePath(*dialog.WestPanel, folder->file("west.fits"));
            QVERIFY(!dialog.OstPanel->FaktorEdit->isEnabled()); // 6 columns need no binning
            QVERIFY(dialog.WestPanel->FaktorEdit->isEnabled());
            // The factor proposed for 1000 columns; it leaves the 500 columns that ImageWidth
            // shows after Start.
            QCOMPARE(dialog.WestPanel->FaktorEdit->value(), 2);
            typeNumber(dialog.OstPanel->ErsteZeileEdit, 3); // rows 3 and 4: y = 2, 3
            QVERIFY(!dialog.OstPanel->Vorschau->pixmap().isNull());
            // A check box reacts only on its indicator and label, so the click aims near the left
            // edge instead of the widget's centre.
            QTest::mouseClick(dialog.OstPanel->GespiegeltBox, Qt::LeftButton,
                              Qt::KeyboardModifiers(), QPoint(5, 5));
            QTest::mouseClick(dialog.UebernehmenBtn, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(errors.empty());
        QVERIFY(ChosenSpectra.has_value());

        // The shortcut reaches the window only while it is active, and the dialog has just held
        // the activation.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(errors, std::vector<std::string>{});
        // East: mean of rows y = 2, 3 is 1025 + x, mirrored.
        const std::vector<std::int32_t> east(Profile1.begin(), Profile1.begin() + 6);
        // For x = 5 the two rows hold 1025 and 1035, mean 1030; mirroring puts this last column
        // first.
        QCOMPARE(east, (std::vector<std::int32_t>{1030, 1029, 1028, 1027, 1026, 1025}));
        // Beyond the six east columns the profile holds 0, although the wider west image sets the
        // common width.
        QCOMPARE(Profile1[6], 0);
        // West: 1000 columns binned by two, (2000 + 2j + 2001 + 2j) / 2 dropped to 2000 + 2j.
        QCOMPARE(int{ImageWidth}, 500);
        QCOMPARE(Profile2[0], 2000);
        // For j = 499 the pair is 2998 and 2999, whose mean 2998.5 loses its fraction.
        QCOMPARE(Profile2[499], 2998);
        QVERIFY(EvaluationDone);
    }

    // A band typed end first, then a start after that end, is the start row alone: never
    // the rest of the image from the start on.
    void bandStartAfterItsEndIsOneRow() {
        withDialog([&](OpenSpectraDialog& dialog) {
            typePath(*dialog.OstPanel, folder->file("ost.png"));
            typePath(*dialog.WestPanel, folder->file("west.fits"));
            typeNumber(dialog.OstPanel->LetzteZeileEdit, 2);
            typeNumber(dialog.OstPanel->ErsteZeileEdit, 3);
            // The end typed as 2 has been pulled up to the new start, 3.
            QCOMPARE(dialog.OstPanel->LetzteZeileEdit->value(), 3);
            QTest::mouseClick(dialog.UebernehmenBtn, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        });
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(errors, std::vector<std::string>{});
        const std::vector<std::int32_t> east(Profile1.begin(), Profile1.begin() + 6);
        // Row 3 counted from one is y = 2, so the samples are 1020 + x. Reading on to the last row
        // would average y = 2 and 3 and give 1025 + x.
        QCOMPARE(east, (std::vector<std::int32_t>{1020, 1021, 1022, 1023, 1024, 1025}));
    }

    void headerAxisIsShownInTheLogWindow() {
        withDialog([&](OpenSpectraDialog& dialog) {
            typePath(*dialog.OstPanel, folder->file("ost.png"));
            typePath(*dialog.WestPanel, folder->file("achse.fits"));
            // The hint already shows the axis start from CRVAL1 while the dialog is open, before
            // anything is accepted.
            QVERIFY(dialog.WestPanel->HinweisText->text().contains(QStringLiteral("630")));
            QTest::mouseClick(dialog.UebernehmenBtn, Qt::LeftButton);
        });
        QVERIFY(errors.empty());
        // The axis is reported in the log window only, so the notice display must have stayed
        // silent.
        QVERIFY(notices.empty());
        const QString shown = Messung->protokoll().Meldung->text();
        QVERIFY2(shown.contains(QString::fromUtf8("Wellenlängenachse in Luft")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("achse.fits")));
        // The step is the header's CDELT1 for one column of the file, not the 0.001 nm that two
        // binned columns would span.
        QVERIFY(shown.contains(QStringLiteral("0.0005 nm je Spalte")));
    }

    void refusedFileIsShownAndTheDialogStaysOpen() {
        withDialog([&](OpenSpectraDialog& dialog) {
            typePath(*dialog.OstPanel, folder->file("ost.png"));
            typePath(*dialog.WestPanel, folder->file("kaputt.fits"));
            QVERIFY(dialog.WestPanel->HinweisText->text().contains(QStringLiteral("kaputt.fits")));
            QTest::mouseClick(dialog.UebernehmenBtn, Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            // Typing the path and pressing the button have together produced a single message.
            QCOMPARE(errors.size(), std::size_t{1});
        });
        // init cleared the choice and withDialog has cancelled the dialog, so nothing may have
        // been stored.
        QVERIFY(!ChosenSpectra.has_value());
    }

    // A camera file whose header is whole but whose rows end early opens, and only the reading
    // of its rows fails: the panel says so without a picture while the dialog stays open, and
    // Start, which reads the rows, says so again.
    void fileCutShortIsShownInThePanelAndAtStart() {
        const std::string cut = folder->file("gekuerzt.fits");
        std::filesystem::copy_file(folder->file("west.fits"), cut);
        // Keeps the one header block of 2880 bytes and three of the eight rows, each 1000 samples
        // of two bytes: 8880 bytes in all.
        std::filesystem::resize_file(cut, 2880 + 1000 * 2 * 3);
        withDialog([&](OpenSpectraDialog& dialog) {
            typePath(*dialog.OstPanel, folder->file("ost.png"));
            typePath(*dialog.WestPanel, cut);
            QVERIFY(dialog.isVisible());
            const QString shown = dialog.WestPanel->HinweisText->text();
            QVERIFY2(shown.contains(QStringLiteral("gekuerzt.fits")), qPrintable(shown));
            QVERIFY2(shown.contains(QString::fromUtf8("beschädigt")), qPrintable(shown));
            QVERIFY(dialog.WestPanel->Vorschau->pixmap().isNull());
            QTest::mouseClick(dialog.UebernehmenBtn, Qt::LeftButton);
        });
        // Accepting the cut file raises no error; the single message checked below therefore comes
        // from Start.
        QVERIFY(errors.empty());

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY(errors[0].find("gekuerzt.fits") != std::string::npos);
        QVERIFY(!EvaluationDone);
    }

    // A name from the command line that is no UTF-8: the field shows it changed, but the file
    // read and kept is the one of its bytes, not the one of the name shown (the decoy).
    void nameThatIsNoUtf8StaysTheFileChosen() {
        // The byte FF occurs in no UTF-8 text. The decoy has in its place EF BF BD, the encoding
        // of the replacement character U+FFFD that stands for such a byte when shown.
        const std::string chosen = folder->file("ost\xFF.png");
        const std::string decoy = folder->file("ost\xEF\xBF\xBD.png");
        // The chosen name gets the image with 6 columns and the decoy the one with 1000, so the
        // column count tells which file was read.
        QCOMPARE(std::rename(folder->file("ost.png").c_str(), chosen.c_str()), 0);
        QCOMPARE(std::rename(folder->file("west.fits").c_str(), decoy.c_str()), 0);
        ChooseSpectra({{chosen, {}}, {chosen, {}}});
        withDialog([&](OpenSpectraDialog& dialog) {
            QCOMPARE(dialog.OstPanel->SpaltenzahlEdit->value(), 6); // not the decoy's 1000
            dialog.OstPanel->PfadEdit->setFocus();
            // Return finishes the editing without any change; the altered text on show must not
            // replace the path kept in bytes.
            QTest::keyClick(dialog.OstPanel->PfadEdit, Qt::Key_Return);
            QTest::mouseClick(dialog.UebernehmenBtn, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(errors.empty());
        QCOMPARE(ChosenSpectra->east.path, chosen);
        QCOMPARE(ChosenSpectra->west.path, chosen);
    }

    // "Übernehmen" by its mnemonic leaves the focus in the path field, which then has not
    // finished its editing: the path it shows is still the one taken, or refused.
    void pathStillInItsFieldIsTheOneTaken_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("another readable file") << QStringLiteral("west.fits") << true;
        QTest::newRow("a file that is refused") << QStringLiteral("kaputt.fits") << false;
    }

    void pathStillInItsFieldIsTheOneTaken() {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        const std::string earlier = folder->file("ost.png");
        const std::string typedPath = folder->file(typed.toStdString());
        ChooseSpectra({{earlier, {}}, {earlier, {}}});
        withDialog([&](OpenSpectraDialog& dialog) {
            // The mnemonic below works only in the active window, which may come later than
            // exposure.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QLineEdit* field = dialog.WestPanel->PfadEdit;
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromStdString(typedPath));
            QTest::keyClick(field, Qt::Key_B, Qt::AltModifier);
            // A mnemonic clicks its button after the button's press has been shown.
            QTRY_VERIFY(!dialog.isVisible() || !errors.empty());
            QCOMPARE(dialog.isVisible(), !taken);
        });
        QCOMPARE(errors.size(), std::size_t{taken ? 0U : 1U});
        QCOMPARE(ChosenSpectra->east.path, earlier);
        // A refused path leaves the earlier choice untouched, and the cancel in withDialog does
        // not change it either.
        QCOMPARE(ChosenSpectra->west.path, taken ? typedPath : earlier);
    }

    // The program keeps no settings: Qt's file dialog behind "Durchsuchen…" would write the
    // folders it visited into the user's "QtProject.conf" when it closes.
    void browsingLeavesNoSettingsBehind() {
        const ScratchFolder settings;
        // Points user settings at an empty folder, so any file written there by the file dialog
        // shows up in the last check.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(settings.path().string()));
        withDialog([&](OpenSpectraDialog& dialog) {
            bool browsed = false;
            // As in withDialog, the timer must be queued before the click, because the click
            // returns only after the file dialog has closed.
            QTimer::singleShot(0, &dialog, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(files != nullptr);
                files->reject();
                browsed = true;
            });
            QTest::mouseClick(dialog.OstPanel->DurchsuchenBtn, Qt::LeftButton);
            QVERIFY(browsed);
        });
        QVERIFY(std::filesystem::is_empty(settings.path()));
    }

    void cancelKeepsTheEarlierChoice() {
        ChooseSpectra({{folder->file("ost.png"), {}}, {folder->file("ost.png"), {}}});
        withDialog([&](OpenSpectraDialog& dialog) {
            QCOMPARE(dialog.OstPanel->PfadEdit->text(),
                     QString::fromStdString(folder->file("ost.png")));
            // The new path reaches the panel, but nothing accepts the dialog; withDialog then
            // cancels it.
            typePath(*dialog.WestPanel, folder->file("west.fits"));
        });
        QCOMPARE(ChosenSpectra->west.path, folder->file("ost.png"));
    }
};

QTEST_MAIN(OpenSpectraDialogTest)
#include "OpenSpectraDialogTest.moc"
