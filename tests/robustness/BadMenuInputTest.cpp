// Bad input to the graphic menu commands, given through the real main window: pictures that
// "Grafik laden" (and the background picture's DrawBitmapFile) must refuse, clipboard contents
// that "Clipboard -> Bitmap" must refuse, and places where "Grafik speichern" cannot write.
// Each must show its message, keep the drawing, the file names and any existing file as they
// were, and leave the program able to go on.

#include "TinyDisk.h"
#include "WriteProtectedFolder.h"
#include "support/FileSizeLimit.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/NoticeDisplay.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/InfoPaintBox.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::makeRgb;

constexpr platform::Rgb kGoodPictureColor = makeRgb(10, 160, 90);

void put(QByteArray& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The headers of an uncompressed 24-bit BMP file of that size, then `pixelBytes` bytes.
// The process's peak resident size (VmHWM), in KiB, or 0 where the system does not say.
qint64 peakMemoryKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
        }
    }
    return 0;
}

// Sets the peak back to the present resident size, and gives that size.
qint64 resetPeakMemoryKiB() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
    return peakMemoryKiB();
}

QByteArray bmpFile(std::uint32_t width, std::uint32_t height, int pixelBytes) {
    QByteArray bytes("BM");
    put(bytes, 54 + pixelBytes, 4);
    put(bytes, 0, 4);
    put(bytes, 54, 4);
    put(bytes, 40, 4);
    put(bytes, width, 4);
    put(bytes, height, 4);
    put(bytes, 1, 2);
    put(bytes, 24, 2);
    put(bytes, 0, 4);
    put(bytes, static_cast<std::uint32_t>(pixelBytes), 4);
    put(bytes, 2835, 4);
    put(bytes, 2835, 4);
    put(bytes, 0, 4);
    put(bytes, 0, 4);
    bytes.append(pixelBytes, '\x40');
    return bytes;
}

QByteArray contentOf(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeContent(const QString& fileName, const QByteArray& content) {
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// For as long as it lives: the working folder a new one in `parent` whose name is no UTF-8,
// HOME as given (unset without one), and every notice collected; `leave` puts all back.
class InFolderWithoutUtf8Name {
  public:
    InFolderWithoutUtf8Name(const QString& parent, const std::optional<QByteArray>& home)
        : name_(QFile::encodeName(parent) + "/bad\xFFname"), formerHome_(qgetenv("HOME")),
          formerFolder_(QDir::currentPath()) {
        entered_ = ::mkdir(name_.constData(), 0700) == 0 && ::chdir(name_.constData()) == 0;
        if (home) {
            qputenv("HOME", *home);
        } else {
            qunsetenv("HOME");
        }
        platform::setNoticeSink([this](const std::string& notice) { notices_.push_back(notice); });
    }
    ~InFolderWithoutUtf8Name() { leave(); }
    InFolderWithoutUtf8Name(const InFolderWithoutUtf8Name&) = delete;
    InFolderWithoutUtf8Name& operator=(const InFolderWithoutUtf8Name&) = delete;

    bool entered() const { return entered_; }
    const std::vector<std::string>& notices() const { return notices_; }
    // Back in the former folder with the former HOME; whether the folder could be removed,
    // empty (QTemporaryDir cannot remove a name that is no UTF-8).
    bool leave() {
        if (left_) {
            return true;
        }
        left_ = true;
        const bool back = QDir::setCurrent(formerFolder_);
        qputenv("HOME", formerHome_);
        platform::setNoticeSink({});
        return back && ::rmdir(name_.constData()) == 0;
    }

  private:
    QByteArray name_;
    QByteArray formerHome_;
    QString formerFolder_;
    std::vector<std::string> notices_;
    bool entered_ = false;
    bool left_ = false;
};

} // namespace

class BadMenuInputTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TGrundfenster> window;
    std::unique_ptr<QTemporaryDir> folder;
    std::vector<std::string> errors;
    std::optional<std::string> dialogAnswer;

    QString path(const QString& name) const { return folder->filePath(name); }
    platform::Canvas& canvas() { return *DrawingState.Canvas; }
    QImage drawing() const { return window->GrafikBMP->picture()->image().copy(); }

    // Something on every part of the drawing, so that any change to it shows.
    void drawPattern() {
        for (int band = 0; band < 12; ++band) {
            canvas().setBrushColor(makeRgb(20 * band, 255 - 20 * band, 90));
            canvas().fillRect({band * 70, 0, band * 70 + 70, canvas().height()});
        }
        canvas().setPenColor(platform::kBlack);
        canvas().polyline(0, 0, canvas().width(), canvas().height());
    }

    std::string goodBmp(const QString& name) {
        platform::Bitmap picture(6, 4, platform::Bitmap::Format::Color32);
        picture.canvas().setBrushColor(kGoodPictureColor);
        picture.canvas().fillRect({0, 0, 6, 4});
        const std::string fileName = path(name).toStdString();
        platform::saveBmp(picture, fileName);
        return fileName;
    }

    void expectOneMessage(const QString& part, const QString& fileName) {
        QCOMPARE(errors.size(), std::size_t{1});
        const QString message = QString::fromStdString(errors[0]);
        QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY2(message.contains(fileName), qPrintable(message));
    }

  private Q_SLOTS:
    void initTestCase() {
        // A write beyond the file size limit must fail with an error, not end the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void init() {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/robust-XXXXXX");
        QVERIFY(folder->isValid());
        errors.clear();
        dialogAnswer.reset();
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
        platform::setFileDialogAnswerer(
            [this](const platform::FileDialogRequest&) { return dialogAnswer; });
        DrawingState = DrawingStateRecord{};
        KernelInitialize("/opt/kurs/spektrum");
        FensterInitialize("/opt/kurs/spektrum");
        window = std::make_unique<TGrundfenster>();
        Grundfenster = window.get();
        window->Timer->stop();
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->PaintBox->hide();
        window->GrafikinBitmapClick();
        drawPattern();
    }

    void cleanup() {
        window.reset();
        Grundfenster = nullptr;
        platform::setErrorSink({});
        platform::setFileDialogAnswerer({});
        folder.reset();
    }

    void loadRefusesAPictureItCannotUse_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("truncated") << bmpFile(40, 30, 40 * 3 * 12)
                                   << "ist unvollst\u00E4ndig: Ihre Bilddaten enden vor der "
                                      "letzten Zeile";
        QTest::newRow("bad header") << QByteArray("BM\x10\x00\x00\x00 kein Bitmap-Kopf, nur Text")
                                    << "ist keine lesbare Bitmap-Datei";
        QTest::newRow("empty file") << QByteArray() << "ist keine lesbare Bitmap-Datei";
        QTest::newRow("0 x 0 pixels") << bmpFile(0, 0, 0) << "ist keine lesbare Bitmap-Datei";
        QTest::newRow("claims 100000 x 100000")
            << bmpFile(100000, 100000, 64) << "ist keine lesbare Bitmap-Datei";
    }

    void loadRefusesAPictureItCannotUse() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString bad = path("bild.BMP");
        writeContent(bad, content);
        LoadFileName = "frueher.BMP";
        const QImage before = drawing();

        dialogAnswer = bad.toStdString();
        window->Grafikladen->trigger();
        expectOneMessage(message, bad);
        QCOMPARE(LoadFileName, std::string("frueher.BMP"));
        QVERIFY(drawing() == before);

        errors.clear();
        platform::runHandler([&] { DrawBitmapFile(bad.toStdString(), 0, 0); });
        expectOneMessage(message, bad);
        QVERIFY(drawing() == before);
        QCOMPARE(contentOf(bad), content);

        errors.clear();
        dialogAnswer = goodBmp("gut.BMP");
        window->Grafikladen->trigger();
        QVERIFY(errors.empty());
        QCOMPARE(LoadFileName, *dialogAnswer);
        QCOMPARE(canvas().pixel(5, 3), kGoodPictureColor);
    }

    void pasteRefusesWhatIsNoBitmap_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty clipboard") << "" << QByteArray() << "enth\u00E4lt kein Bild";
        QTest::newRow("text only")
            << "text/plain" << QByteArray("630,2 nm") << "enth\u00E4lt kein Bild";
        QTest::newRow("PNG bytes that are no picture")
            << "image/png" << QByteArray("\x89PNG abgeschnitten") << "ist keine Bitmap";
        QTest::newRow("vector drawing")
            << "image/svg+xml" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
            << "ist keine Bitmap";
        // As another program offers a picture: its file, which the paste decodes. 576 MB
        // once decoded, from 54 bytes.
        QTest::newRow("BMP of 12000 x 12000 from another program")
            << "image/bmp" << bmpFile(12000, 12000, 0)
            << "ist mit 12000 \u00D7 12000 Pixeln zu gro\u00DF";
    }

    void pasteRefusesWhatIsNoBitmap() {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        window->BMP2Clpbrd->trigger();
        auto offer = std::make_unique<QMimeData>();
        if (!type.isEmpty()) {
            offer->setData(type, data);
        }
        QGuiApplication::clipboard()->setMimeData(offer.release());
        canvas().font().name = "Times New Roman";
        const platform::Bitmap* picture = window->GrafikBMP->picture();
        const platform::Canvas* bound = DrawingState.Canvas;
        const platform::Font font = canvas().font();
        const QImage before = drawing();

        window->ClpBrd2BMP->trigger();
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(QString::fromStdString(errors[0]).contains(message), errors[0].c_str());
        QCOMPARE(window->GrafikBMP->picture(), picture);
        QCOMPARE(DrawingState.Canvas, bound);
        QVERIFY(canvas().font() == font);
        QVERIFY(drawing() == before);

        QImage good(20, 10, QImage::Format_RGB32);
        good.fill(QColor(10, 160, 90));
        QGuiApplication::clipboard()->setImage(good);
        window->ClpBrd2BMP->trigger();
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(window->GrafikBMP->picture()->width(), 20);
        QCOMPARE(canvas().pixel(19, 9), kGoodPictureColor);
    }

    // libpng clears the room a chunk declares before it reads it: 8 × 4 pixels and a text
    // chunk declaring 1 GB, a few hundred bytes offered by another program.
    void pasteOfAPngDeclaringAHugeChunkTakesNoMemory() {
        QImage small(8, 4, QImage::Format_RGB32);
        small.fill(QColor(200, 20, 20));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(small.save(&buffer, "PNG"));
        png.insert(png.size() - 12, QByteArray("\x40\x00\x00\x25tEXtComment\0kurz", 21));
        window->BMP2Clpbrd->trigger();
        auto offer = std::make_unique<QMimeData>();
        offer->setData("image/png", png);
        QGuiApplication::clipboard()->setMimeData(offer.release());
        const QImage before = drawing();

        const qint64 peakBefore = resetPeakMemoryKiB();
        window->ClpBrd2BMP->trigger();
        const qint64 peakAfter = peakMemoryKiB();

        QVERIFY2(peakBefore > 0 && peakAfter > 0, "no VmHWM in /proc/self/status");
        QVERIFY2(peakAfter - peakBefore < 100 * 1024,
                 qPrintable(QString::number(peakAfter - peakBefore) + " KiB more"));
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(QString::fromStdString(errors[0]).contains("ist keine Bitmap"), errors[0].c_str());
        QVERIFY(drawing() == before);
    }

    void saveFailureKeepsEverything_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder does not exist") << "missing folder"
                                               << "gibt es nicht";
        QTest::newRow("read-only folder and file") << "read-only"
                                                   << "l\u00E4sst sich dort nicht anlegen";
        QTest::newRow("disk fills up (64 KiB tmpfs)") << "tiny disk"
                                                      << "konnte nicht gespeichert";
        QTest::newRow("file size limit reached") << "size limit"
                                                 << "konnte nicht gespeichert";
    }

    void saveFailureKeepsEverything() {
        QFETCH(QString, obstacle);
        QFETCH(QString, message);
        const QString target = path("ziel");
        QVERIFY(QDir().mkdir(target));
        const TinyDisk disk(obstacle == "tiny disk" ? target.toStdString() : std::string());
        if (obstacle == "tiny disk" && !disk.mounted()) {
            QSKIP(qPrintable(QString::fromStdString(disk.failure())));
        }
        const QString existing = target + "/alt.BMP";
        const QByteArray oldContent(2000, 'a');
        writeContent(existing, oldContent);
        const QString chosen = obstacle == "missing folder" ? target + "/fehlt/neu.BMP" : existing;
        LoadFileName = "frueher.BMP";
        const QImage before = drawing();

        dialogAnswer = chosen.toStdString();
        {
            std::optional<WriteProtectedFolder> readOnly;
            std::optional<FileSizeLimit> limit;
            if (obstacle == "read-only") {
                QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
                readOnly.emplace(target.toStdString());
            } else if (obstacle == "size limit") {
                limit.emplace(4096);
            }
            window->Grafikspeichern->trigger();
        }
        expectOneMessage(message, chosen);
        QVERIFY(errors[0].find("konnte nicht gespeichert werden") != std::string::npos);
        QCOMPARE(SaveCounter, 1);
        QCOMPARE(LoadFileName, std::string("frueher.BMP"));
        QCOMPARE(SaveFileName, std::string("spektru1.BMP"));
        QCOMPARE(contentOf(existing), oldContent);
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{"alt.BMP"});
        QVERIFY(drawing() == before);

        errors.clear();
        dialogAnswer = path("gut.BMP").toStdString();
        window->Grafikspeichern->trigger();
        QVERIFY(errors.empty());
        QCOMPARE(LoadFileName, *dialogAnswer);
        QVERIFY(!QImage(path("gut.BMP"), "BMP").isNull());
    }

    // Qt's dialog holds names as text and cannot show a folder whose name is no UTF-8: it
    // would open the parent instead, as if it were that folder. It starts in the home folder
    // then and says so, so that the drawing (and the measurement log) can still be saved where
    // the dialog shows. The real dialog is used, and accepted as soon as it shows.
    void dialogInAFolderItCannotShowStartsAtHome() {
        const QString home = path("home");
        QVERIFY(QDir().mkdir(home));
        InFolderWithoutUtf8Name odd(folder->path(), QFile::encodeName(home));
        QVERIFY(odd.entered());
        platform::setFileDialogAnswerer({});
        QTimer accepter;
        QObject::connect(&accepter, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->accept();
            }
        });
        accepter.start(50);

        window->Grafikspeichern->trigger();
        window->Grafikladen->trigger();

        accepter.stop();
        const std::vector<std::string> notices = odd.notices();
        QVERIFY(odd.leave());
        QCOMPARE(errors, std::vector<std::string>{});
        QCOMPARE(notices.size(), std::size_t{1});
        QVERIFY2(notices[0].find("das Dateiauswahlfenster nicht darstellen kann") !=
                         std::string::npos &&
                     notices[0].find(home.toStdString()) != std::string::npos,
                 notices[0].c_str());
        QCOMPARE(QDir(home).entryList(QDir::Files), QStringList{"spektru1.BMP"});
        QCOMPARE(LoadFileName, (home + "/spektru1.BMP").toStdString());
        QCOMPARE(SaveCounter, 2);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{});
    }

    // Without a home folder to start in (HOME unset, no UTF-8, a file, a folder that is not
    // there) the dialog starts in /, and the notice names the folder it shows. Qt would
    // otherwise open the parent of such a HOME, or the very working folder it cannot show.
    void dialogWithoutAUsableHomeStartsAtTheRoot_data() {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<bool>("unset");
        QTest::newRow("unset") << QByteArray() << true;
        QTest::newRow("no UTF-8") << QByteArray("/tmp/bad\xFFhome") << false;
        QTest::newRow("a file") << QByteArray("file") << false;
        QTest::newRow("missing") << QByteArray("missing/home") << false;
    }

    void dialogWithoutAUsableHomeStartsAtTheRoot() {
        QFETCH(QByteArray, home);
        QFETCH(bool, unset);
        writeContent(path("file"), "no folder");
        InFolderWithoutUtf8Name odd(
            folder->path(), unset
                                ? std::nullopt
                                : std::optional<QByteArray>(
                                      home.startsWith('/') ? home : QFile::encodeName(path(home))));
        QVERIFY(odd.entered());
        platform::setFileDialogAnswerer({});
        // Cancelled once seen: a save in / would write outside the test's folder.
        QString shownFolder;
        QTimer canceller;
        QObject::connect(&canceller, &QTimer::timeout, [&shownFolder] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shownFolder = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        canceller.start(50);

        window->Grafikspeichern->trigger();

        canceller.stop();
        const std::vector<std::string> notices = odd.notices();
        QVERIFY(odd.leave());
        QCOMPARE(shownFolder, QStringLiteral("/"));
        QCOMPARE(notices.size(), std::size_t{1});
        QVERIFY2(notices[0].find("Es beginnt deshalb im Ordner \u201E/\u201C.") !=
                     std::string::npos,
                 notices[0].c_str());
        QCOMPARE(errors, std::vector<std::string>{});
    }
};

QTEST_MAIN(BadMenuInputTest)
#include "BadMenuInputTest.moc"
