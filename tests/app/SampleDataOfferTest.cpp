#include "support/TestFiles.h"

#include "app/SampleDataOffer.h"
#include "platform/ErrorDisplay.h"
#include "platform/Errors.h"
#include "ui/SampleDataDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

// An installation under a scratch prefix (bin/spektrum, share/spektrum/beispiel), a home
// folder and an empty working folder; the test's own working folder comes back afterwards.
class SampleDataOfferTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<ScratchFolder> scratch;
    fs::path startFolder;
    QByteArray startHome;
    std::vector<std::string> errors;
    bool dialogShown = false;

    std::string executable() const { return scratch->file("usr/bin/spektrum"); }
    fs::path samples() const { return scratch->path() / "usr/share/spektrum/beispiel"; }
    fs::path home() const { return scratch->path() / "home"; }
    fs::path work() const { return scratch->path() / "work"; }

    // What the user does with the dialog once it is up; a test that expects it checks
    // dialogShown.
    void whenTheDialogShows(std::function<void(SampleDataDialog&)> answer) {
        QTimer::singleShot(0, [this, answer] {
            auto* dialog = dynamic_cast<SampleDataDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            dialogShown = true;
            answer(*dialog);
        });
    }

    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  private Q_SLOTS:
    void init() {
        scratch = std::make_unique<ScratchFolder>();
        fs::create_directories(samples());
        fs::create_directories(scratch->path() / "usr/bin");
        fs::create_directories(home());
        fs::create_directories(work());
        for (const char* name : kSampleFileNames) {
            writeFile((samples() / name).string(), std::string("Beispiel ") + name);
        }
        startFolder = fs::current_path();
        startHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home().string()));
        fs::current_path(work());
        errors.clear();
        dialogShown = false;
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
    }

    void cleanup() {
        platform::setErrorSink({});
        fs::current_path(startFolder);
        qputenv("HOME", startHome);
        scratch.reset();
    }

    void takingTheOfferCopiesAndMovesThere() {
        whenTheDialogShows([](SampleDataDialog& dialog) { click(dialog.copyButton); });
        OfferSampleData(nullptr, executable());
        QVERIFY(dialogShown);
        const fs::path target = home() / "Spektrum-Beispieldaten";
        QCOMPARE(fs::current_path(), target);
        for (const char* name : kSampleFileNames) {
            QCOMPARE(readFile((target / name).string()), std::string("Beispiel ") + name);
        }
        QVERIFY(errors.empty());
    }

    void escapeKeepsTheWorkingFolder() {
        whenTheDialogShows(
            [](SampleDataDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        OfferSampleData(nullptr, executable());
        QVERIFY(dialogShown);
        QCOMPARE(fs::current_path(), work());
        QVERIFY(!fs::exists(home() / "Spektrum-Beispieldaten"));
    }

    // A pupil's own measurement of the same name is not overwritten.
    void aFolderThatHoldsSpectraIsUsedAsItIs() {
        const fs::path own = home() / "eigene";
        fs::create_directories(own);
        writeFile((own / "randlin1.pic").string(), "eigene Messung 1");
        writeFile((own / "randlin2.pic").string(), "eigene Messung 2");
        whenTheDialogShows([&own](SampleDataDialog& dialog) {
            dialog.folderEdit->setText(QString::fromStdString(own.string()));
            QCOMPARE(dialog.copyButton->text(), QStringLiteral("Dort weiterarbeiten"));
            click(dialog.copyButton);
        });
        OfferSampleData(nullptr, executable());
        QVERIFY(dialogShown);
        QCOMPARE(fs::current_path(), own);
        QCOMPARE(readFile((own / "randlin1.pic").string()), std::string("eigene Messung 1"));
        QCOMPARE(readFile((own / "randlin.bmp").string()), std::string("Beispiel randlin.bmp"));
    }

    void aFolderThatCannotBeMadeIsReportedAndTheWorkingFolderStays() {
        writeFile((home() / "Spektrum-Beispieldaten").string(), "eine Datei, kein Ordner");
        whenTheDialogShows([](SampleDataDialog& dialog) { click(dialog.copyButton); });
        OfferSampleData(nullptr, executable());
        QVERIFY(dialogShown);
        QCOMPARE(fs::current_path(), work());
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(errors[0].find("Spektrum-Beispieldaten") != std::string::npos, errors[0].c_str());
    }

    void noOffer_data() {
        QTest::addColumn<bool>("spectraInWorkingFolder");
        QTest::addColumn<bool>("samplesInstalled");
        QTest::newRow("the working folder holds spectra") << true << true;
        QTest::newRow("no sample data installed (a build tree)") << false << false;
    }

    void noOffer() {
        QFETCH(bool, spectraInWorkingFolder);
        QFETCH(bool, samplesInstalled);
        if (spectraInWorkingFolder) {
            writeFile((work() / "randlin1.pic").string(), "Ost");
            writeFile((work() / "randlin2.pic").string(), "West");
        }
        if (!samplesInstalled) {
            fs::remove_all(samples());
        }
        // Should a dialog come up after all, it is answered so that the test ends.
        whenTheDialogShows([](SampleDataDialog& dialog) { dialog.reject(); });
        OfferSampleData(nullptr, executable());
        QCoreApplication::processEvents();
        QVERIFY(!dialogShown);
        QCOMPARE(fs::current_path(), work());
    }

    void copyingKeepsFilesThatAreThere() {
        const fs::path target = scratch->path() / "neu/tief";
        fs::create_directories(target);
        writeFile((target / "randlin.bmp").string(), "eigenes Bild");
        CopySampleData(samples().string(), target.string());
        QCOMPARE(readFile((target / "randlin.bmp").string()), std::string("eigenes Bild"));
        QCOMPARE(readFile((target / "randlin2.pic").string()),
                 std::string("Beispiel randlin2.pic"));
    }

    void copyingFromAMissingFolderRaises() {
        QVERIFY_THROWS_EXCEPTION(platform::InOutError,
                                 CopySampleData((scratch->path() / "fehlt").string(),
                                                (scratch->path() / "ziel").string()));
    }
};

QTEST_MAIN(SampleDataOfferTest)
#include "SampleDataOfferTest.moc"
