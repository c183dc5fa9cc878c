/*
 * Drives the main window's picture commands (saving, loading, clearing, copying, pasting,
 * switching the colour mode) as a user would and checks what they leave in files, on the
 * clipboard, on the canvas and in the globals for names and counters. Before a test, init opens a
 * new window and a temporary folder, sends error messages to `errors` and takes over the file
 * dialogs: each request is stored in `requests` and answered from the queue `answers`. A test
 * therefore queues its answers first, triggers the command next and compares last. A dialog that
 * finds the queue empty is cancelled and makes cleanup report a failure. Helpers at the top build
 * BMP files byte by byte for the cases that an ordinary picture writer would not produce.
 */
#include "support/FileSizeLimit.h"
#include "support/TestWindow.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/InfoPaintBox.h"

#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using platform::makeRgb;
using platform::Rgb;

// Fills the canvas before a command runs, so that a pixel still in this colour proves the command
// left it alone. Its blue of 200 cannot be confused with the pictures made for the loading test,
// whose blue is 7 everywhere.
constexpr Rgb kBefore = makeRgb(0, 0, 200);

// Reads the file with Qt's decoder and not with the program's own loading command, so a mistake
// shared by saving and loading still shows. A file that cannot be read gives a null picture of
// size 0 × 0, which fails the callers' size comparisons.
QImage bmpPicture(const std::string& fileName) {
    QImage picture;
    picture.load(QString::fromStdString(fileName), "BMP");
    return picture;
}

// Bits per pixel as the BMP file's header states them.
int bitsPerPixelOf(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        // No bit depth is negative, so a missing or too short file cannot pass for a valid answer.
        return -1;
    }
    // The bit count stands in bytes 28 and 29, low byte first, so 30 bytes are enough. The casts
    // to unsigned char keep a byte above 0x7F from turning negative before the two are joined.
    const QByteArray header = file.read(30);
    return header.size() < 30 ? -1
                              : static_cast<unsigned char>(header[28]) |
                                    (static_cast<unsigned char>(header[29]) << 8);
}

// A BMP header that promises a colour picture of that size, followed by a few bytes.
QByteArray bmpHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    QByteArray bytes;
    // Appends the lowest `size` bytes of the value, low byte first as BMP wants it: put(54, 4)
    // gives 36 00 00 00 in hexadecimal.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes.append("BM");
    // The stated file size is true: 54 bytes of headers and 16 of filler. The dimensions alone are
    // out of proportion, as 10000 × 10000 pixels of 3 bytes would need 300,000,000 bytes.
    put(54 + 16, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    // With 24 bits a pixel there is no palette, so the pixels start right behind the headers, at
    // the offset 54 given above.
    put(24, 2);
    put(0, 4);
    put(0, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    bytes.append(16, '\x7F');
    return bytes;
}

// Colour `index` of the palette that runLengthPictureEndedAfterItsFirstRow writes.
Rgb paletteColour(std::uint32_t index) {
    // Must stay the same formula as in the palette loop of the picture writer, or the comparisons
    // fail for no reason of the program's. Index 5 gives 0x13B87C3, cut to 0x3B87C3, that is red
    // 59, green 135, blue 195; index 0 gives black.
    const std::uint32_t rgb = (index * 0x3F1B27) & 0xFFFFFF;
    return makeRgb(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                   static_cast<int>(rgb & 0xFF));
}

// A run-length coded BMP of 8 bits a pixel whose records draw its first row (the bottom one)
// in colour `drawn` and then end the picture: the rows above are in no record.
QByteArray runLengthPictureEndedAfterItsFirstRow(int width, int height, std::uint32_t drawn) {
    // `width` must be at most 255 and `drawn` must be a palette index, because the record below
    // stores each of them in one byte.
    QByteArray bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    // File header, info header and 256 palette entries of 4 bytes: the records start at byte 1078.
    const std::uint32_t offset = 14 + 40 + 4 * 256;
    bytes.append("BM");
    // The 6 bytes behind the palette are three records of 2 bytes each: the run, the end of the
    // row and the end of the picture. The data size further down states the same 6 and has to
    // change together with them.
    put(offset + 6, 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(8, 2);
    put(1, 4); // run-length coded, 8 bits
    put(6, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Written low byte first, 0xRRGGBB becomes blue, green, red and a zero, which is the order
        // of a BMP palette entry.
        put((i * 0x3F1B27) & 0xFFFFFF, 4);
    }
    // Run of `width` pixels in one colour. The count has one byte, so a width of 300 would be
    // written as 44 and the row would end too early.
    put(static_cast<std::uint32_t>(width), 1);
    put(drawn, 1);
    put(0, 2);      // end of the row
    // The low byte goes first, so the file holds 00 01; written as 0x0001 it would become 01 00, a
    // run of one pixel.
    put(0x0100, 2); // end of the picture
    return bytes;
}

} // namespace

// Qt Test calls the private slots by itself and runs init and cleanup around each test function
// and each data row, so rows share neither window nor folder. A slot whose name ends in _data
// supplies the rows of the slot without that ending.
class GrafikCommandsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TGrundfenster> window;
    std::unique_ptr<QTemporaryDir> folder;
    std::vector<std::string> errors;
    // Holds cancelled dialogs as well as answered ones, in the order they were asked, so
    // `requests.back()` is the latest proposal.
    std::vector<platform::FileDialogRequest> requests;
    // An entry without a value is a planned "cancel"; an empty queue means that no dialog was
    // expected at all.
    std::deque<std::optional<std::string>> answers;
    // Only noted when it happens and judged in cleanup, because QVERIFY leaves by a plain
    // `return`, which the dialog answerer, having to return a value, cannot do.
    bool unexpectedDialog = false;

    // A fresh main window of a program called `programName`, bitmap mode off, in colour.
    void openWindow(const std::string& programName) {
        // The old window has to go first. Assigning straight away would build the new one while
        // the old one still lived, and the old one's end, which releases the shared screen bitmap,
        // would then hit the new window's state.
        window.reset();
        window = openTestWindow("/opt/kurs/" + programName);
        // A failure here leaves this helper and not the test that called it; the test is marked as
        // failed but runs on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Keeps the information box from covering the drawing when a test looks at what the window
        // shows.
        window->PaintBox->hide();
    }

    // Joins the path without creating anything, so a name such as "fehlt/bild.BMP" can point into
    // a folder that does not exist.
    std::string file(const QString& name) const { return folder->filePath(name).toStdString(); }

    // The answers the next dialogs give, in order; nothing means "cancel".
    void answerDialogs(std::initializer_list<std::optional<std::string>> given) {
        // Replaces whatever was still queued; answers do not add up over several calls.
        answers.assign(given.begin(), given.end());
    }

    // Calls the timer's handler directly, so a test need not wait for the interval and knows
    // exactly when the caption is renewed.
    void tick() { window->OnTimer(); }

    // Looked up at each call because commands rebind DrawingState.Canvas: to the bitmap, to a
    // pasted picture or back to the form. A reference kept across a command could belong to the
    // surface used before.
    platform::Canvas& canvas() { return *DrawingState.Canvas; }

    // The canvas keeps this brush colour afterwards, so later filling in the same test starts from
    // it.
    void fillCanvas(Rgb color) {
        canvas().setBrushColor(color);
        canvas().fillRect({0, 0, canvas().width(), canvas().height()});
    }

    // Bitmap mode on, then a red picture of 50 × 40, smaller than the drawing area, pasted.
    void pasteRedPictureOf50By40() {
        // The order matters. The paste action is disabled until the drawing has been copied once
        // in bitmap mode, and triggering a disabled action does nothing. The copy comes first, and
        // the red picture then takes the drawing's place on the clipboard.
        window->GrafikinBitmapClick();
        window->BMP2Clpbrd->trigger();
        QImage small(50, 40, QImage::Format_RGB32);
        small.fill(QColor(255, 0, 0));
        QGuiApplication::clipboard()->setImage(small);
        window->ClpBrd2BMP->trigger();
    }

  private Q_SLOTS:
    // Runs once before the first test, and the setting holds for the whole process; the save that
    // is made to run out of space depends on it.
    void initTestCase() {
        // A write beyond the file size limit must fail with an error, not end the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void init() {
        // The folder becomes part of each saved path, and counterRule depends on whether such a
        // path contains the program's name. The fixed part of this name therefore must not contain
        // "demo" or "spektrum".
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/grafik-XXXXXX");
        QVERIFY(folder->isValid());
        errors.clear();
        requests.clear();
        answers.clear();
        unexpectedDialog = false;
        // The sink and the answerer below capture `this`, which is why cleanup replaces both with
        // empty functions.
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
        platform::setFileDialogAnswerer([this](const platform::FileDialogRequest& request) {
            requests.push_back(request);
            // Cancelling lets the command return, so an unplanned dialog ends in a failed test and
            // not in one that waits for ever.
            if (answers.empty()) {
                unexpectedDialog = true;
                return std::optional<std::string>();
            }
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        });
        // Opened last, so that a message or dialog during the opening already reaches the
        // recorders. The eight letters of the name make the first proposal "spektru1.BMP", with
        // seven of them and the counter.
        openWindow("spektrum");
    }

    void cleanup() {
        QVERIFY(!unexpectedDialog);
        // Destroyed while the sink is still in place, so that a message from the window's end does
        // not go elsewhere.
        window.reset();
        platform::setErrorSink({});
        platform::setFileDialogAnswerer({});
        folder.reset();
    }

    // The expected name is up to seven characters of the program name, one character with the code
    // of '0' plus the counter, and ".BMP". The code wraps at 256: counter 10 gives 58, a colon; 44
    // gives 92, a backslash; 208 gives 256 and so 0; 255 gives 303 and so 47, a slash; 256 gives
    // 48, the digit 0 again.
    void proposedSaveName_data() {
        QTest::addColumn<QString>("programName");
        QTest::addColumn<int>("saveCounter");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("four characters") << "demo" << 1 << "demo1.BMP";
        QTest::newRow("eight characters") << "spektrum" << 1 << "spektru1.BMP";
        QTest::newRow("seven characters") << "spektro" << 9 << "spektro9.BMP";
        // Seven characters are counted and not bytes: the ü takes two bytes in UTF-8 and would be
        // cut in half or push out the counter otherwise.
        QTest::newRow("umlaut among the first seven")
            << QString::fromUtf8("Spektrümchen") << 1 << QString::fromUtf8("Spektrü1.BMP");
        QTest::newRow("counter 10 gives a colon") << "spektrum" << 10 << "spektru:.BMP";
        QTest::newRow("counter 10, short name") << "demo" << 10 << "demo:.BMP";
        QTest::newRow("counter 44 gives a backslash") << "demo" << 44 << "demo\\.BMP";
        // Code 128 is the euro sign in the Windows code page, whereas in Latin-1 it would be a
        // control character.
        QTest::newRow("counter 80 gives the euro sign")
            << "demo" << 80 << QString::fromUtf8("demo\u20AC.BMP");
        // The two codes that cannot stand in a file name: NUL and '/'.
        QTest::newRow("counter 208 (NUL) gives '_'") << "demo" << 208 << "demo_.BMP";
        QTest::newRow("counter 255 ('/') gives '_'") << "demo" << 255 << "demo_.BMP";
        QTest::newRow("counter 256 is the digit again") << "demo" << 256 << "demo0.BMP";
    }

    // Asks for the proposal through Ctrl+S and then cancels, so the dialog request is the whole
    // result. Cancelling must leave the counter as it was and write no file, yet SaveFileName
    // already holds the proposal.
    void proposedSaveName() {
        QFETCH(QString, programName);
        QFETCH(int, saveCounter);
        QFETCH(QString, proposal);
        openWindow(programName.toStdString());
        // Set after the window is open, so that this value and not the one from the start is there
        // when the shortcut runs.
        SaveCounter = saveCounter;
        answerDialogs({std::nullopt});
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(requests.size(), std::size_t{1});
        QCOMPARE(requests[0].kind, platform::FileDialogRequest::Kind::Save);
        QCOMPARE(QString::fromStdString(requests[0].proposedName), proposal);
        QCOMPARE(QString::fromStdString(SaveFileName), proposal);
        QCOMPARE(SaveCounter, saveCounter);
        QVERIFY(QDir(folder->path()).isEmpty());
    }

    // `chosen` is relative to the test's folder; a next proposal starting with '/' is too.
    void counterRule_data() {
        QTest::addColumn<QString>("programName");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("counterAfter");
        QTest::addColumn<QString>("nextProposal");
        QTest::newRow("demo under its proposal") << "demo"
                                                 << "demo1.BMP" << 2 << "demo2.BMP";
        QTest::newRow("demo under another name") << "demo"
                                                 << "bild.BMP" << 1 << "/bild.BMP";
        // "spektru1.BMP" is the proposal, so the counter rises to 2, but the shortened name no
        // longer contains "spektrum" and the path is proposed unchanged.
        QTest::newRow("spektrum under its proposal") << "spektrum"
                                                     << "spektru1.BMP" << 2 << "/spektru1.BMP";
        // The reverse case: the folder supplies the program name, so a fresh proposal is built,
        // but "bild.BMP" was not the proposed name and the counter stays at 1.
        QTest::newRow("folder named after the program")
            << "spektrum"
            << "spektrum-bilder/bild.BMP" << 1 << "spektru1.BMP";
    }

    void counterRule() {
        QFETCH(QString, programName);
        QFETCH(QString, chosen);
        QFETCH(int, counterAfter);
        QFETCH(QString, nextProposal);
        openWindow(programName.toStdString());
        // Saving does not create missing folders, so the one used by the last row must exist
        // beforehand.
        QVERIFY(QDir(folder->path()).mkpath("spektrum-bilder"));
        const std::string saved = file(chosen);
        // The second answer cancels: the second saving is triggered just to learn which name it
        // would propose.
        answerDialogs({saved, std::nullopt});
        window->Grafikspeichern->trigger();
        QVERIFY(errors.empty());
        QVERIFY(QFile::exists(QString::fromStdString(saved)));
        QCOMPARE(SaveCounter, counterAfter);
        QCOMPARE(SaveFileName, saved);
        // A successful save sets the name for loading too, so the next "Grafik laden" offers the
        // file just written.
        QCOMPARE(LoadFileName, saved);

        window->Grafikspeichern->trigger();
        // The temporary folder's name is not known when the rows are written, so a leading '/'
        // marks the proposals that need it put in front.
        const QString expected = nextProposal.startsWith('/')
                                     ? QString::fromStdString(file(nextProposal.mid(1)))
                                     : nextProposal;
        QCOMPARE(QString::fromStdString(requests.back().proposedName), expected);
    }

    // Both saves choose the name that was proposed, first by its bare name and then by its full
    // path, so the counter goes from 1 to 2 to 3. The third proposal is still the same path, and
    // nothing in it shows that the counter moved.
    void savingAgainUnderTheFullPathAdvancesTheHiddenCounter() {
        const std::string saved = file("spektru1.BMP");
        answerDialogs({saved, saved, std::nullopt});
        window->Grafikspeichern->trigger();
        window->Grafikspeichern->trigger();
        QCOMPARE(SaveCounter, 3);
        window->Grafikspeichern->trigger();
        QCOMPARE(requests.back().proposedName, saved);
    }

    // Every colour of the three palette set-ups must come back from a colour file.
    void colourDrawingSurvivesSaveAndLoad() {
        window->GrafikinBitmapClick();
        // The set drops colours that the palettes share, so each colour is drawn and compared
        // once.
        std::set<Rgb> colours;
        ApplyColorMode();
        colours.insert(DrawingState.Palette.begin(), DrawingState.Palette.begin() + 16);
        SetVgaPalette();
        colours.insert(DrawingState.Palette.begin(), DrawingState.Palette.end());
        SetGrayPalette();
        colours.insert(DrawingState.Palette.begin(), DrawingState.Palette.end());
        const std::vector<Rgb> drawn(colours.begin(), colours.end());
        // More than 256 different colours cannot fit into a file with an 8-bit palette, so the
        // test would lose its point with fewer.
        QVERIFY(drawn.size() > 256);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            // Lays the colours out in rows of 200 from row 10 down: colour 437 lands at x 37, y
            // 12. The comparison at the end has to use the same formula.
            canvas().setPixel(static_cast<int>(i % 200), 10 + static_cast<int>(i / 200), drawn[i]);
        }
        const std::string saved = file("farben.BMP");
        // The first answer serves the saving and the second the loading.
        answerDialogs({saved, saved});
        window->Grafikspeichern->trigger();
        QCOMPARE(bmpPicture(saved).size(), QSize(window->clientWidth(), window->clientHeight()));
        // Without the clearing, the pixels compared below could simply be the ones drawn before
        // and the loading would prove nothing.
        window->Grafikloeschen->trigger();
        window->Grafikladen->trigger();
        QVERIFY(errors.empty());
        QCOMPARE(requests.back().kind, platform::FileDialogRequest::Kind::Open);
        QCOMPARE(requests.back().proposedName, saved);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            QCOMPARE(canvas().pixel(static_cast<int>(i % 200), 10 + static_cast<int>(i / 200)),
                     drawn[i]);
        }
    }

    void monochromeDrawingIsWrittenWithOneBitAndComesBack() {
        window->GrafikinBitmapClick();
        // Bitmap mode is already on, so the switch also replaces the bitmap with a monochrome one,
        // as the next check makes sure.
        window->farbigItem->trigger();
        QVERIFY(canvas().isMonochrome());
        for (int x = 0; x < 64; ++x) {
            // One black pixel in each of 64 columns, at scattered heights: column 8 gives 56 % 50,
            // row 6. Pixels packed into bytes in the wrong order would come back in other columns.
            canvas().setPixel(x, (x * 7) % 50, platform::kBlack);
        }
        const std::string saved = file("schwarzweiss.BMP");
        answerDialogs({saved, saved});
        window->Grafikspeichern->trigger();
        QCOMPARE(bitsPerPixelOf(saved), 1);
        QCOMPARE(bmpPicture(saved).size(), QSize(window->clientWidth(), window->clientHeight()));
        window->Grafikloeschen->trigger();
        QCOMPARE(canvas().pixel(0, 0), platform::kWhite);
        window->Grafikladen->trigger();
        QVERIFY(errors.empty());
        for (int x = 0; x < 64; ++x) {
            for (int y = 0; y < 50; ++y) {
                // Compares the white pixels as well as the black ones, so a picture that came back
                // inverted or shifted cannot pass.
                QCOMPARE(canvas().pixel(x, y),
                         y == (x * 7) % 50 ? platform::kBlack : platform::kWhite);
            }
        }
    }

    void failedSaveKeepsTheExistingFile_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("diskFillsUp");
        // The two rows fail at different points: the first before any file can be opened, the
        // second after the writing has begun, when an old file of that name could already be
        // damaged.
        QTest::newRow("folder missing") << "fehlt/bild.BMP" << false << false;
        QTest::newRow("write stops part-way") << "bild.BMP" << true << true;
    }

    void failedSaveKeepsTheExistingFile() {
        QFETCH(QString, chosen);
        QFETCH(bool, fileExists);
        QFETCH(bool, diskFillsUp);
        const QByteArray oldContent("das alte Bild");
        const std::string target = file(chosen);
        if (fileExists) {
            QFile old(QString::fromStdString(target));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(oldContent);
        }
        // A name that no step of the test would produce, so finding it again shows that the failed
        // save did not touch it.
        LoadFileName = "frueher.BMP";
        answerDialogs({target});
        {
            // The limit lives for the saving alone and ends with the block. 4096 bytes take the
            // headers but not the whole picture, so the writing starts and then breaks off.
            const auto limit = diskFillsUp ? std::make_unique<FileSizeLimit>(4096)
                                           : std::unique_ptr<FileSizeLimit>();
            window->Grafikspeichern->trigger();
        }
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(errors[0].find("konnte nicht gespeichert werden") != std::string::npos,
                 errors[0].c_str());
        QVERIFY(errors[0].find("bild.BMP") != std::string::npos);
        QCOMPARE(SaveCounter, 1);
        QCOMPARE(LoadFileName, std::string("frueher.BMP"));
        // The name proposed in the dialog stays; the file that was chosen but not written does not
        // replace it.
        QCOMPARE(SaveFileName, std::string("spektru1.BMP"));
        const QStringList left = QDir(folder->path()).entryList(QDir::Files);
        // Lists the folder to catch a half-written or temporary file left beside the old one. In
        // the row with the missing folder, nothing may have appeared.
        QCOMPARE(left, fileExists ? QStringList{"bild.BMP"} : QStringList{});
        if (fileExists) {
            QFile old(QString::fromStdString(target));
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), oldContent);
        }
    }

    void pasteWithoutABitmapChangesNothing_data() {
        QTest::addColumn<QString>("offered");
        QTest::newRow("empty clipboard") << "";
        QTest::newRow("text") << "text/plain";
        // Called an image by its type, but without pixels, so the paste must not be content with
        // the word "image".
        QTest::newRow("vector drawing") << "image/svg+xml";
    }

    void pasteWithoutABitmapChangesNothing() {
        QFETCH(QString, offered);
        window->GrafikinBitmapClick();
        // Copying first enables the paste action. The test's own data then replaces the copied
        // drawing.
        window->BMP2Clpbrd->trigger();
        QVERIFY(window->ClpBrd2BMP->isEnabled());
        auto* data = new QMimeData;
        if (!offered.isEmpty()) {
            // Both rows with a format carry the same bytes; what differs between them is the type
            // under which they are offered.
            data->setData(offered, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        }
        // The clipboard takes over the object, so the test must not delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        canvas().setPixel(9, 9, platform::kBlack);
        // Values unlike those of a new canvas, so that a paste which had already prepared a new
        // surface before failing would show in the font.
        canvas().font().name = "Times New Roman";
        canvas().font().color = makeRgb(0, 0, 255);
        // The addresses are compared later: an equal-looking but newly created bitmap would also
        // count as a change.
        platform::Bitmap* picture = window->GrafikBMP->picture();
        platform::Canvas* bound = DrawingState.Canvas;
        const platform::Font font = canvas().font();

        window->ClpBrd2BMP->trigger();
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(errors[0].find("Zwischenablage") != std::string::npos, errors[0].c_str());
        QCOMPARE(window->GrafikBMP->picture(), picture);
        QCOMPARE(DrawingState.Canvas, bound);
        QVERIFY(canvas().font() == font);
        QCOMPARE(canvas().pixel(9, 9), platform::kBlack);
    }

    void copyThenPasteGivesTheDrawingBack() {
        window->GrafikinBitmapClick();
        QVERIFY(!window->ClpBrd2BMP->isEnabled());
        canvas().setPixel(3, 4, makeRgb(255, 0, 0));
        // The last pixel of the drawing area, at the bottom right, would be missing if the copy
        // were one row or column short.
        canvas().setPixel(DrawingState.ScreenWidth - 1, DrawingState.ScreenHeight - 1,
                          makeRgb(0, 128, 0));
        window->BMP2Clpbrd->trigger();
        QVERIFY(ClipboardUsed);
        QVERIFY(window->ClpBrd2BMP->isEnabled());
        QCOMPARE(QGuiApplication::clipboard()->image().size(),
                 QSize(DrawingState.ScreenWidth, DrawingState.ScreenHeight));

        window->Grafikloeschen->trigger();
        // Set between copy and paste to see what the pasted surface takes over: name and height
        // survive, while the colour goes back to black and bold is dropped.
        canvas().setFont({"Times New Roman", -20, makeRgb(0, 0, 255), true});
        window->ClpBrd2BMP->trigger();
        QVERIFY(errors.empty());
        // The paste may bring a new canvas, so drawing must be directed to the one the image
        // control now shows.
        QCOMPARE(DrawingState.Canvas, &window->GrafikBMP->canvas());
        QCOMPARE(canvas().pixel(3, 4), makeRgb(255, 0, 0));
        QCOMPARE(canvas().pixel(DrawingState.ScreenWidth - 1, DrawingState.ScreenHeight - 1),
                 makeRgb(0, 128, 0));
        QCOMPARE(canvas().pixel(5, 5), platform::kWhite);
        QCOMPARE(canvas().font().name, std::string("Times New Roman"));
        QCOMPARE(canvas().font().height, -20);
        QCOMPARE(canvas().font().color, platform::kBlack);
        QVERIFY(!canvas().font().bold);
    }

    void pastedSmallerPictureIsWhatIsCopiedNext() {
        pasteRedPictureOf50By40();
        QCOMPARE(canvas().width(), 50);
        QCOMPARE(canvas().height(), 40);
        // 49, 39 is the last pixel of a picture of 50 × 40. The point compared next lies outside
        // it and must give the invalid colour, not one from the former, larger bitmap.
        QCOMPARE(canvas().pixel(49, 39), makeRgb(255, 0, 0));
        QCOMPARE(canvas().pixel(60, 60), platform::Canvas::kInvalidColor);
        // Emptied so that the picture found afterwards can come from nothing but the copy. It has
        // the pasted size and not that of the drawing area.
        QGuiApplication::clipboard()->clear();
        window->BMP2Clpbrd->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(50, 40));
    }

    // Beside a pasted picture smaller than the drawing area the form's colour shows, as behind
    // the bitmap everywhere, not what was drawn on the form before bitmap mode.
    void besideAPastedSmallerPictureTheFormsDrawingStaysHidden() {
        // Has to happen before the helper switches bitmap mode on, because the canvas is still the
        // form's at this point.
        fillCanvas(kBefore);
        pasteRedPictureOf50By40();
        // Grabs the window's content as it would be painted, because the canvas alone cannot tell
        // what shows beside the picture.
        const QImage shown = window->centralWidget()->grab().toImage();
        QCOMPARE(shown.pixel(49, 39), qRgb(255, 0, 0));
        // The first column to the right of the picture and, next, the first row below it; the
        // form's blue in either place would mean that its old drawing shows through.
        QCOMPARE(shown.pixel(50, 39), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(49, 40), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(200, 150), qRgb(255, 255, 255));
    }

    // Another program's BMP whose run-length records leave rows out: the decoder does not set
    // those pixels, which showed what the memory held before, other colours at each paste.
    void pastedRunLengthBmpShowsThePalettesFirstColourWhereItsRecordsLeaveOut() {
        // Must stay within 255, because the picture writer stores the run's length in one byte.
        constexpr int kWide = 160;
        constexpr int kTall = 90;
        window->GrafikinBitmapClick();
        window->BMP2Clpbrd->trigger();
        // Several rounds, because what unset memory holds can differ from one paste to the next.
        for (int paste = 0; paste < 4; ++paste) {
            {
                // Memory of the picture's size, written over and given back, as a program's is.
                std::vector<std::vector<unsigned char>> used;
                // Four blocks of 160 × 90 = 14400 bytes, filled with 0xAB to 0xAE and freed at the
                // end of the block. A decoder that gets this memory and leaves it unset would show
                // those palette entries and not entry 0.
                for (int i = 0; i < 4; ++i) {
                    used.emplace_back(std::size_t{kWide} * kTall,
                                      static_cast<unsigned char>(0xAB + i));
                }
            }
            auto* data = new QMimeData;
            data->setData(QStringLiteral("image/bmp"),
                          runLengthPictureEndedAfterItsFirstRow(kWide, kTall, 5));
            QGuiApplication::clipboard()->setMimeData(data);
            window->ClpBrd2BMP->trigger();
            QVERIFY(errors.empty());
            QCOMPARE(canvas().width(), kWide);
            QCOMPARE(canvas().height(), kTall);
            // A BMP stores its bottom row first, so the one row that was drawn, in colour 5, is
            // row 89 on the canvas.
            QCOMPARE(canvas().pixel(kWide - 1, kTall - 1), paletteColour(5));
            int leftOut = 0;
            for (int y = 0; y < kTall - 1; ++y) {
                for (int x = 0; x < kWide; ++x) {
                    // Counted and compared once after the loops, so a failure tells how many of
                    // the 89 × 160 = 14240 pixels are wrong instead of stopping at the first.
                    leftOut += canvas().pixel(x, y) != paletteColour(0) ? 1 : 0;
                }
            }
            QCOMPARE(leftOut, 0);
        }
    }

    // "Clipboard -> Bitmap" takes a picture only after the drawing was put on the clipboard.
    void pasteTakesNothingBeforeTheFirstCopy() {
        window->GrafikinBitmapClick();
        QImage small(50, 40, QImage::Format_RGB32);
        small.fill(QColor(255, 0, 0));
        QGuiApplication::clipboard()->setImage(small);
        platform::Bitmap* picture = window->GrafikBMP->picture();
        // The handler is called directly, since triggering the disabled action would do nothing.
        // This way the handler's own check of ClipboardUsed is tested.
        window->ClpBrd2BMPClick();
        QCOMPARE(window->GrafikBMP->picture(), picture);
        QCOMPARE(canvas().width(), DrawingState.ScreenWidth);
        // Sets by hand what a copy would set. A real copy would put the drawing on the clipboard
        // in place of the small picture.
        ClipboardUsed = true;
        window->ClpBrd2BMPClick();
        QVERIFY(errors.empty());
        QCOMPARE(canvas().width(), 50);
        QCOMPARE(canvas().pixel(0, 0), makeRgb(255, 0, 0));
    }

    void colourModeSwitchedTwiceGivesABlankColourDrawing() {
        window->GrafikinBitmapClick();
        // Font, pixel and title are all set to something recognisable, so that each can be seen to
        // go when the mode changes.
        canvas().setFont({"Times New Roman", -20, makeRgb(0, 0, 255), true});
        canvas().setPixel(5, 5, makeRgb(255, 0, 0));
        DrawingState.Title = "Messung";

        // The item's caption names the mode that is now in force, so it reads "schwarzweiß" once
        // colour is off.
        window->farbigItem->trigger();
        QCOMPARE(window->farbigItem->text(), QString::fromUtf8("schwarzweiß"));
        QVERIFY(!DrawingState.ColorMode);
        QVERIFY(ScreenBitmap->isMonochrome());
        QVERIFY(window->GrafikBMP->picture()->isMonochrome());
        QCOMPARE(DrawingState.Canvas, &window->GrafikBMP->canvas());
        QCOMPARE(canvas().pixel(5, 5), platform::kWhite);
        // The renewed bitmap takes its font from the form and not from the bitmap it replaces.
        QVERIFY(canvas().font() == window->formCanvas().font());
        QCOMPARE(DrawingState.Palette[4], platform::kBlack);
        QVERIFY(DrawingState.Title.empty());

        // Black exists in both modes, so the white pixel after the next switch shows that the
        // drawing was emptied and not merely converted.
        canvas().setPixel(6, 6, platform::kBlack);
        window->farbigItem->trigger();
        QCOMPARE(window->farbigItem->text(), QStringLiteral("farbig"));
        QVERIFY(DrawingState.ColorMode);
        QVERIFY(!window->GrafikBMP->picture()->isMonochrome());
        QCOMPARE(canvas().pixel(6, 6), platform::kWhite);
        QCOMPARE(DrawingState.Palette[static_cast<std::size_t>(DrawingState.ColorSlots.Red)],
                 makeRgb(255, 0, 0));
        // Red would not survive on a monochrome surface, so reading it back proves that the new
        // bitmap holds colour.
        canvas().setPixel(7, 7, makeRgb(255, 0, 0));
        QCOMPARE(canvas().pixel(7, 7), makeRgb(255, 0, 0));
    }

    void colourModeRenewsTheHiddenBitmap() {
        window->GrafikinBitmapClick();
        canvas().setPixel(5, 5, platform::kBlack);
        // Bitmap mode goes off again, so the switch below meets a bitmap that exists but is
        // hidden. Drawing stays bound to the form until bitmap mode returns, and the hidden bitmap
        // must be monochrome and empty by then.
        window->GrafikinBitmapClick();
        window->farbigItem->trigger();
        QCOMPARE(DrawingState.Canvas, &window->formCanvas());
        QVERIFY(ScreenBitmap->isMonochrome());
        window->GrafikinBitmapClick();
        QCOMPARE(DrawingState.Canvas, &window->GrafikBMP->canvas());
        QVERIFY(canvas().isMonochrome());
        QCOMPARE(canvas().pixel(5, 5), platform::kWhite);
    }

    void clearingEmptiesTheTitle() {
        window->GrafikinBitmapClick();
        DrawingState.Title = "Messung";
        // The caption follows the title on a tick, so one is needed here before the comparison and
        // again after the clearing.
        tick();
        QCOMPARE(window->windowTitle(), QStringLiteral("spektrum: Messung"));
        canvas().setPixel(5, 5, platform::kBlack);
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(DrawingState.Title.empty());
        QCOMPARE(canvas().pixel(5, 5), platform::kWhite);
        // Clearing and changing the colour mode both empty title and drawing; this makes sure that
        // clearing leaves the mode alone.
        QVERIFY(DrawingState.ColorMode);
        tick();
        QCOMPARE(window->windowTitle(), QStringLiteral("spektrum"));
    }

    void loadedPictureLandsAtTheTopLeftCorner_data() {
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<int>("extraHeight");
        QTest::newRow("larger than the surface") << 40 << 30;
        // Needs a drawing area of more than 700 × 500, or the picture would have no size left.
        QTest::newRow("smaller than the surface") << -700 << -500;
    }

    void loadedPictureLandsAtTheTopLeftCorner() {
        QFETCH(int, extraWidth);
        QFETCH(int, extraHeight);
        window->GrafikinBitmapClick();
        fillCanvas(kBefore);
        QImage picture(DrawingState.ScreenWidth + extraWidth,
                       DrawingState.ScreenHeight + extraHeight, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Each pixel carries its own position: x 300, y 20 gives red 44, green 20. A
                // picture that was shifted, scaled or centred on loading would give other values.
                picture.setPixel(x, y, qRgb(x % 256, y % 256, 7));
            }
        }
        const std::string name = file("bild.BMP");
        QVERIFY(picture.save(QString::fromStdString(name), "BMP"));
        answerDialogs({name});
        window->Grafikladen->trigger();
        QVERIFY(errors.empty());
        QCOMPARE(LoadFileName, name);
        // Unlike pasting, loading keeps the surface at its size and draws the picture into it.
        QCOMPARE(canvas().width(), DrawingState.ScreenWidth);
        for (int y = 0; y < canvas().height(); y += 7) {
            for (int x = 0; x < canvas().width(); x += 7) {
                // Inside the picture its own colour is expected. Outside it, where a smaller
                // picture does not reach, what was on the canvas before must remain.
                const Rgb expected = x < picture.width() && y < picture.height()
                                         ? makeRgb(x % 256, y % 256, 7)
                                         : kBefore;
                QCOMPARE(canvas().pixel(x, y), expected);
            }
        }
        const int right = canvas().width() - 1;
        const int bottom = canvas().height() - 1;
        if (extraWidth > 0) {
            // The loops go in steps of 7 and can miss the last column and row, so the corner is
            // checked by itself.
            QCOMPARE(canvas().pixel(right, bottom), makeRgb(right % 256, bottom % 256, 7));
        }
    }

    void loadRefusesWhatIsNoUsableBitmap_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a bitmap")
            << QByteArray("Messwerte vom Ostrand") << true << false << "keine lesbare Bitmap-Datei";
        QTest::newRow("claims 10000 x 10000")
            << bmpHeaderClaiming(10000, 10000) << true << false << "zu gro\u00DF";
        // 100000 × 100000 is 10,000,000,000 pixels, more than 32 bits can count. A product cut to
        // 32 bits would look smaller than it is.
        QTest::newRow("claims 100000 x 100000")
            << bmpHeaderClaiming(100000, 100000) << true << false << "Bitmap-Datei";
        // A missing file is passed over in silence, just like a cancelled dialog; the empty
        // message stands for that.
        QTest::newRow("no such file") << QByteArray() << false << false << "";
        QTest::newRow("cancelled") << QByteArray() << false << true << "";
    }

    void loadRefusesWhatIsNoUsableBitmap() {
        QFETCH(QByteArray, content);
        QFETCH(bool, fileExists);
        QFETCH(bool, cancelled);
        QFETCH(QString, message);
        window->GrafikinBitmapClick();
        // Filled so that any drawing by a refused load would show at the two points compared
        // below.
        fillCanvas(kBefore);
        const std::string name = file("bild.BMP");
        if (fileExists) {
            QFile bad(QString::fromStdString(name));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(content);
        }
        LoadFileName = "frueher.BMP";
        answerDialogs({cancelled ? std::nullopt : std::optional<std::string>(name)});
        window->Grafikladen->trigger();
        QCOMPARE(LoadFileName, std::string("frueher.BMP"));
        // The dialog proposes the last name loaded or saved, and a refused file must not take that
        // place.
        QCOMPARE(requests.back().proposedName, std::string("frueher.BMP"));
        QCOMPARE(canvas().pixel(0, 0), kBefore);
        QCOMPARE(canvas().pixel(300, 200), kBefore);
        if (message.isEmpty()) {
            QVERIFY(errors.empty());
            // The rows that expect silence end here; the others must give exactly one message,
            // with the reason and the file's name in it.
            return;
        }
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(errors[0].find(message.toStdString()) != std::string::npos, errors[0].c_str());
        QVERIFY(errors[0].find("bild.BMP") != std::string::npos);
    }

    // The real dialogs, typed into as a user would: the proposal stands in the name field, a
    // name without extension gets ".BMP", and an existing file is replaced without a question.
    void realDialogsSaveAndLoad() {
        // An empty answerer brings the real dialogs back. init installs the recording one again
        // for the next test.
        platform::setFileDialogAnswerer({});
        const QString previousFolder = QDir::currentPath();
        // The proposal and the typed name have no folder, so the current folder decides where the
        // file ends up.
        QDir::setCurrent(folder->path());
        QFile old(folder->filePath("bild.BMP"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("das alte Bild");
        old.close();

        QStringList presetNames;
        QStringList filters;
        bool askedBeforeReplacing = false;
        // The timer's function refers to this variable, so the new value given before the loading
        // is what it types into the second dialog.
        QString typed = "bild";
        // Triggering a command does not return before its dialog closes, so a timer that fires
        // inside the dialog's own event loop has to operate it. It is declared after the variables
        // its function refers to and is therefore destroyed before them.
        QTimer driver;
        connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* question = qobject_cast<QMessageBox*>(modal)) {
                askedBeforeReplacing = true;
                // Declining closes the question so that the test can go on; the flag makes it fail
                // at the end.
                question->reject();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // The timer may fire before the dialog is there or visible; that round is skipped and
            // the next one tries again.
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            // The object name that Qt's own file dialog gives its name field. A dialog of the
            // desktop would not have it.
            auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (nameField == nullptr) {
                return;
            }
            // Read before the field is overwritten, one entry for each dialog. A third entry would
            // show that Enter did not close a dialog at the first try.
            presetNames << nameField->text();
            filters << dialog->nameFilters();
            // Set rather than typed key by key, so that no completion list takes the Enter.
            nameField->setText(typed);
            QTest::keyClick(nameField, Qt::Key_Return);
        });
        driver.start(20);

        window->GrafikinBitmapClick();
        canvas().setPixel(11, 12, makeRgb(0, 0, 255));
        window->Grafikspeichern->trigger();
        const std::string saved = QDir(folder->path()).absoluteFilePath("bild.BMP").toStdString();
        QCOMPARE(SaveFileName, saved);
        QVERIFY(bmpPicture(saved).size() == QSize(window->clientWidth(), window->clientHeight()));

        window->Grafikloeschen->trigger();
        typed = "bild.BMP";
        window->Grafikladen->trigger();
        driver.stop();
        // The current folder belongs to the whole process, so it is put back for the tests that
        // follow.
        QDir::setCurrent(previousFolder);

        QVERIFY(errors.empty());
        QVERIFY(!askedBeforeReplacing);
        // The parentheses around the list keep the macro from taking its comma for another
        // argument. The second name appears without its folder, though LoadFileName holds the full
        // path.
        QCOMPARE(presetNames, (QStringList{"spektru1.BMP", "bild.BMP"}));
        QCOMPARE(filters,
                 (QStringList{"Bitmap-Dateien (*.BMP *.bmp)", "Bitmap-Dateien (*.BMP *.bmp)"}));
        QCOMPARE(LoadFileName, saved);
        QCOMPARE(canvas().pixel(11, 12), makeRgb(0, 0, 255));
    }
};

QTEST_MAIN(GrafikCommandsTest)
#include "GrafikCommandsTest.moc"
