#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include "app/SampleDataOffer.h"
#include "platform/ErrorDisplay.h"
#include "platform/Errors.h"
#include "ui/SampleDataDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <deque>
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
    std::deque<std::function<void(SampleDataDialog&)>> answers;
    QTimer answerTimer;
    int dialogsShown = 0;

    std::string executable() const { return scratch->file("usr/bin/spektrum"); }
    fs::path samples() const { return scratch->path() / "usr/share/spektrum/beispiel"; }
    fs::path home() const { return scratch->path() / "home"; }
    fs::path work() const { return scratch->path() / "work"; }

    // What the user does with the next dialog that comes up, one answer per dialog in the order
    // given; a test that expects a dialog checks dialogsShown.
    void whenTheDialogShows(std::function<void(SampleDataDialog&)> answer) {
        answers.push_back(std::move(answer));
        answerTimer.start();
    }

    void answerTheDialogThatIsUp() {
        auto* dialog = dynamic_cast<SampleDataDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->property("answered").toBool() || answers.empty()) {
            return;
        }
        dialog->setProperty("answered", true);
        ++dialogsShown;
        const auto answer = std::move(answers.front());
        answers.pop_front();
        answer(*dialog);
    }

    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  private Q_SLOTS:
    void initTestCase() {
        // A write beyond the file size limit must fail with an error, not end the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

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
        answers.clear();
        dialogsShown = 0;
        answerTimer.setInterval(10);
        answerTimer.callOnTimeout(this, &SampleDataOfferTest::answerTheDialogThatIsUp,
                                  Qt::UniqueConnection);
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
    }

    void cleanup() {
        answerTimer.stop();
        platform::setErrorSink({});
        fs::current_path(startFolder);
        qputenv("HOME", startHome);
        scratch.reset();
    }

    void takingTheOfferCopiesAndMovesThere() {
        whenTheDialogShows([](SampleDataDialog& dialog) { click(dialog.copyButton); });
        OfferSampleData(nullptr, executable());
        QCOMPARE(dialogsShown, 1);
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
        QCOMPARE(dialogsShown, 1);
        QCOMPARE(fs::current_path(), work());
        QVERIFY(!fs::exists(home() / "Spektrum-Beispieldaten"));
    }

    // The program keeps no settings: Qt's folder dialog behind "Ändern …" would write the
    // folders it visited into the user's "QtProject.conf" when it closes.
    void choosingAFolderLeavesNoSettingsBehind() {
        const fs::path settings = scratch->path() / "settings";
        fs::create_directories(settings);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(settings.string()));
        bool browsed = false;
        whenTheDialogShows([&browsed](SampleDataDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&browsed] {
                auto* folders = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(folders != nullptr);
                folders->reject();
                browsed = true;
            });
            click(dialog.chooseButton);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        OfferSampleData(nullptr, executable());
        QVERIFY(browsed);
        QVERIFY(fs::is_empty(settings));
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
        QCOMPARE(dialogsShown, 1);
        QCOMPARE(fs::current_path(), own);
        QCOMPARE(readFile((own / "randlin1.pic").string()), std::string("eigene Messung 1"));
        QCOMPARE(readFile((own / "randlin.bmp").string()), std::string("Beispiel randlin.bmp"));
    }

    // The failure is shown and the offer comes again with the folder that failed, so that the
    // user can choose another one or go on without the sample data.
    void aFolderThatCannotBeMadeIsReportedAndOfferedAgain_data() {
        QTest::addColumn<bool>("secondTimeElsewhere");
        QTest::newRow("then another folder") << true;
        QTest::newRow("then without the sample data") << false;
    }

    void aFolderThatCannotBeMadeIsReportedAndOfferedAgain() {
        QFETCH(bool, secondTimeElsewhere);
        const fs::path blocked = home() / "Spektrum-Beispieldaten";
        writeFile(blocked.string(), "eine Datei, kein Ordner");
        const fs::path elsewhere = home() / "anderer Ordner";
        whenTheDialogShows([](SampleDataDialog& dialog) { click(dialog.copyButton); });
        QString proposedAgain;
        whenTheDialogShows([&](SampleDataDialog& dialog) {
            proposedAgain = dialog.folderEdit->text();
            if (secondTimeElsewhere) {
                dialog.folderEdit->setText(QString::fromStdString(elsewhere.string()));
                click(dialog.copyButton);
            } else {
                click(dialog.skipButton);
            }
        });
        OfferSampleData(nullptr, executable());
        QCOMPARE(dialogsShown, 2);
        QCOMPARE(proposedAgain, QString::fromStdString(blocked.string()));
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(errors[0].find("Spektrum-Beispieldaten") != std::string::npos, errors[0].c_str());
        QCOMPARE(fs::current_path(), secondTimeElsewhere ? elsewhere : work());
        QCOMPARE(fs::exists(elsewhere / "randlin1.pic"), secondTimeElsewhere);
    }

    // A home folder made under another encoding: its name is not UTF-8, and the copy must still
    // go into it (not into a folder named after the name's UTF-8 reading).
    void aHomeFolderThatIsNotUtf8GetsTheCopy() {
        const fs::path latin1Home = scratch->path() / "sch\xFCler";
        fs::create_directories(latin1Home);
        qputenv("HOME", QByteArray::fromStdString(latin1Home.string()));
        whenTheDialogShows([](SampleDataDialog& dialog) { click(dialog.copyButton); });
        OfferSampleData(nullptr, executable());
        QCOMPARE(dialogsShown, 1);
        QVERIFY(errors.empty());
        const fs::path target = latin1Home / "Spektrum-Beispieldaten";
        QCOMPARE(fs::current_path(), target);
        QVERIFY(fs::is_regular_file(target / "randlin1.pic"));
        QCOMPARE(std::distance(fs::directory_iterator(scratch->path()), fs::directory_iterator()),
                 std::ptrdiff_t{4}); // usr, home, work and the Latin-1 home: nothing new beside
    }

    // The pupil's own measurement in a folder whose name is not UTF-8 is evaluated, not
    // replaced by the sample data.
    void aWorkingFolderThatIsNotUtf8AndHoldsSpectraGetsNoOffer() {
        const fs::path own = scratch->path() / "Messung-M\xFCller";
        fs::create_directories(own);
        writeFile((own / "randlin1.pic").string(), "Ost");
        writeFile((own / "randlin2.pic").string(), "West");
        fs::current_path(own);
        whenTheDialogShows([](SampleDataDialog& dialog) { dialog.reject(); });
        OfferSampleData(nullptr, executable());
        QCoreApplication::processEvents();
        QCOMPARE(dialogsShown, 0);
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
        QCOMPARE(dialogsShown, 0);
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

    // A full disk or a used-up quota stops the copy part-way; a file cut short would be taken
    // for the pupil's own next time and kept, so it goes.
    void aCopyCutShortLeavesNoFileBehind() {
        writeFile((samples() / "randlin2.pic").string(), std::string(8192, 'W'));
        const fs::path target = scratch->path() / "ziel";
        {
            const FileSizeLimit limit(4096);
            QVERIFY_THROWS_EXCEPTION(platform::InOutError,
                                     CopySampleData(samples().string(), target.string()));
        }
        QVERIFY(fs::is_regular_file(target / "randlin1.pic"));
        QVERIFY(!fs::exists(fs::symlink_status(target / "randlin2.pic")));
    }

    void copyingFromAMissingFolderRaises() {
        QVERIFY_THROWS_EXCEPTION(platform::InOutError,
                                 CopySampleData((scratch->path() / "fehlt").string(),
                                                (scratch->path() / "ziel").string()));
    }
};

QTEST_MAIN(SampleDataOfferTest)
#include "SampleDataOfferTest.moc"
