/*
 * Runs the main window and checks the information box laid over it: how its text is split into
 * lines, how it is sized, framed and centred, and what makes it go away. The text travels through
 * the shared DrawingState.InfoText, which must be set before the Information action is triggered,
 * since the action carries no text itself. Expected sizes are measured separately in the box's
 * font and passed through InfoLineStep, so the geometry test builds on the rounding that lineStep
 * pins down. Pixels come from the box's own canvas, or from a grab where the composed picture
 * matters.
 */
#include "support/TestWindow.h"
#include "ui/InfoBox.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"
#include "ui/InfoPaintBox.h"

#include "kernel/DrawingState.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr platform::Rgb kRed = platform::makeRgb(255, 0, 0);
// The first line's cell starts at this fixed row whatever the line step is; line i starts at i *
// step + 15.
constexpr int kFirstLineTop = 15;

QStringList toQStringList(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list << QString::fromStdString(line);
    }
    return list;
}

// Joins the numbers with a blank on both sides of each ampersand, the separator that loses no
// characters: fields(3) gives "1 & 2 & 3".
QString fields(int count) {
    QStringList numbered;
    for (int i = 1; i <= count; ++i) {
        numbered << QString::number(i);
    }
    return numbered.join(" & ");
}

// Sizes of texts in the box's font, measured on a bitmap of their own.
platform::TextSize boxTextSize(const QString& text) {
    platform::Bitmap scratch(10, 10, platform::Bitmap::Format::Color32);
    // Must stay equal to the font the box draws with, otherwise every expected width, height and
    // cell in the geometry test shifts.
    scratch.canvas().setFont({"Times New Roman", -23, kRed, true});
    return scratch.canvas().textExtent(text.toStdString());
}

} // namespace

class InfoBoxTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TGrundfenster> window;

    // Fetched anew on each call because emptyTextShowsNothing replaces the window, which would
    // leave a kept reference dangling.
    InfoPaintBox& box() { return *window->PaintBox; }

    void showInfo(const QString& text) {
        DrawingState.InfoText = text.toStdString();
        window->Information->trigger();
    }

  private Q_SLOTS:
    // Qt Test calls this before every data row, not just once per test function, and skips the row
    // if a check here fails.
    void init() {
        window = openTestWindow("/opt/kurs/spektrum", "Spektrum");
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->Information->isEnabled());
    }

    // Destroys the window before the next init() builds its own; the assignment there would
    // otherwise create the new window while the old one still lived.
    void cleanup() { window.reset(); }

    void splitting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one field") << "Spektrum" << QStringList{"Spektrum"};
        QTest::newRow("two fields") << "A & B" << QStringList{"A", "B"};
        QTest::newRow("empty field") << "A & & B" << QStringList{"A", "", "B"};
        // An ampersand takes one character on each side with it, normally the blanks. Here these
        // are the letters themselves, so both fields come out empty.
        QTest::newRow("ampersand without blanks") << "A&B" << QStringList{"", ""};
        QTest::newRow("ends in blank ampersand") << "A & B &" << QStringList{"A", "B", ""};
        // The umlauts are two bytes each in UTF-8, and the whole character has to go. Dropping one
        // byte would leave a broken sequence behind the M and before the l.
        QTest::newRow("umlauts beside a bare ampersand")
            << QString::fromUtf8("Mä&öl") << QStringList{"M", "l"};
        // Fields after the tenth are dropped; they are not merged into the last line.
        QTest::newRow("twelve fields show ten")
            << fields(12) << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    }

    void splitting() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(toQStringList(SplitInfoText(text.toStdString())), lines);
    }

    void lineStep_data() {
        QTest::addColumn<int>("tallest");
        QTest::addColumn<int>("step");
        // The rows fit 1.1 times the tallest line with halves going to the even number: 15 gives
        // 16.5 and so 16, 25 gives 27.5 and so 28, 35 gives 38.5 and so 38.
        QTest::newRow("15 rounds the half down to even") << 15 << 16;
        QTest::newRow("25 rounds the half up to even") << 25 << 28;
        QTest::newRow("26") << 26 << 29;
        QTest::newRow("35") << 35 << 38;
        QTest::newRow("10") << 10 << 11;
        QTest::newRow("0") << 0 << 0;
    }

    void lineStep() {
        QFETCH(int, tallest);
        QFETCH(int, step);
        QCOMPARE(InfoLineStep(tallest), step);
    }

    void geometryFramesAndLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one field") << "Spektrum" << QStringList{"Spektrum"};
        QTest::newRow("two fields") << QString::fromUtf8("Wellenlänge & Sonne")
                                    << QStringList{QString::fromUtf8("Wellenlänge"), "Sonne"};
        // The empty third field keeps its row, so the box is sized for five lines and not four.
        QTest::newRow("five fields")
            << "Sonnenspektrum & (Ausgabe) & & Projekt spektrum & Version 1.0"
            << QStringList{"Sonnenspektrum", "(Ausgabe)", "", "Projekt spektrum", "Version 1.0"};
        QTest::newRow("twelve fields")
            << fields(12) << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
        // Once the box is wider than the client area, the expected left edge becomes negative: the
        // box stays centred and is not shrunk or wrapped. The text is a single field, so its
        // trailing blank is part of the measured width.
        QTest::newRow("wider than the window")
            << QString("Wellenl%1nge ").arg(QChar(0xE4)).repeated(8)
            << QStringList{QString("Wellenl%1nge ").arg(QChar(0xE4)).repeated(8)};
    }

    void geometryFramesAndLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        showInfo(text);
        QVERIFY(box().isVisible());

        int widest = 0;
        int tallest = 0;
        std::vector<platform::TextSize> sizes;
        for (const QString& line : lines) {
            sizes.push_back(boxTextSize(line));
            widest = std::max(widest, sizes.back().width);
            tallest = std::max(tallest, sizes.back().height);
        }
        // The tallest line sets the step for all lines. With two lines and a tallest of 26 the
        // step is 29 and the box is (2 + 2) * 29 = 116 high; the width is the widest line plus 50
        // on either side.
        const int step = InfoLineStep(tallest);
        const int width = widest + 100;
        const int height = (static_cast<int>(lines.size()) + 2) * step;
        QCOMPARE(box().geometry(), QRect((window->clientWidth() - width) / 2,
                                         (window->clientHeight() - height) / 2, width, height));

        platform::Canvas& drawn = box().canvas();
        // The frame runs through columns 0 to width - 2 and rows 0 to height - 2. The last column
        // and the last row lie outside it and must not be red.
        for (int x = 0; x < width; ++x) {
            QCOMPARE(drawn.pixel(x, 0) == kRed, x <= width - 2);
            QCOMPARE(drawn.pixel(x, height - 2) == kRed, x <= width - 2);
            QVERIFY(drawn.pixel(x, height - 1) != kRed);
        }
        for (int y = 0; y < height; ++y) {
            QCOMPARE(drawn.pixel(0, y) == kRed, y <= height - 2);
            QCOMPARE(drawn.pixel(width - 2, y) == kRed, y <= height - 2);
            QVERIFY(drawn.pixel(width - 1, y) != kRed);
        }

        // Inside the frame, text pixels lie in the line cells only, and every line with text
        // shows some.
        std::vector<int> redInLine(lines.size(), 0);
        for (int y = 1; y < height - 2; ++y) {
            for (int x = 1; x < width - 2; ++x) {
                // Anything but pure white counts as text, so blended pixels at the edges of
                // letters have to lie inside a cell too.
                if (drawn.pixel(x, y) == platform::kWhite) {
                    continue;
                }
                bool inACell = false;
                for (std::size_t i = 0; i < sizes.size(); ++i) {
                    // Each line is centred by its own width. The widest one starts at column 50,
                    // shorter ones further right.
                    const int left = (width - sizes[i].width) / 2;
                    const int top = static_cast<int>(i) * step + kFirstLineTop;
                    if (x >= left && x < left + sizes[i].width && y >= top &&
                        y < top + sizes[i].height) {
                        inACell = true;
                        ++redInLine[i];
                    }
                }
                QVERIFY2(inACell, qPrintable(QString("stray pixel at %1, %2").arg(x).arg(y)));
            }
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Works in both directions: a line with text must have left pixels in its cell, and an
            // empty field must have left none.
            QCOMPARE(redInLine[static_cast<std::size_t>(i)] > 0, !lines[i].isEmpty());
        }
    }

    void repaintDrawsTheBoxAgainInTheSamePlace() {
        showInfo("Sonnenspektrum & Version 1.0");
        const QRect placed = box().geometry();
        const QImage first = box().grab().toImage();
        // Spoils a corner of the frame on purpose, so that the red found there after repaint() can
        // only come from a fresh drawing.
        box().canvas().setPixel(0, 0, platform::kWhite);
        box().repaint();
        QCOMPARE(box().canvas().pixel(0, 0), kRed);
        // Triggers the action while the box is still showing; position and picture must match the
        // first time exactly.
        window->Information->trigger();
        QCOMPARE(box().geometry(), placed);
        QCOMPARE(box().grab().toImage(), first);
    }

    void boxHides_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the box") << "click";
        QTest::newRow("function key") << "F1";
        QTest::newRow("character key") << "x";
        QTest::newRow("Start") << "Start";
    }

    void boxHides() {
        QFETCH(QString, how);
        showInfo("Sonnenspektrum & Version 1.0");
        QVERIFY(box().isVisible());
        if (how == "click") {
            QTest::mouseClick(&box(), Qt::LeftButton, {}, box().rect().center());
        } else if (how == "F1") {
            // The keys go to the window and not to the box, so hiding must work without the box
            // having the keyboard focus.
            QTest::keyClick(window.get(), Qt::Key_F1);
        } else if (how == "x") {
            QTest::keyClick(window.get(), Qt::Key_X);
        } else {
            window->EingabeItem->trigger();
        }
        // Checked without waiting, so the box has to be hidden by the time the click, key or
        // action call returns.
        QVERIFY(!box().isVisible());
    }

    void pointerHiddenAndDrawingStateGivenBack() {
        // Alignments other than 0, so that a box which merely reset them after drawing would be
        // noticed.
        SetTextAlign(2, 1);
        platform::Canvas* bound = DrawingState.Canvas;
        // A copy, not a reference: comparing the canvas font with itself would prove nothing.
        const platform::Font formFont = bound->font();
        QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(box().isVisible());
        QCOMPARE(box().cursor().shape(), Qt::BlankCursor);
        QCOMPARE(DrawingState.Canvas, bound);
        QVERIFY(DrawingState.Canvas->font() == formFont);
        QCOMPARE(DrawingState.HorzAlign, std::uint8_t{2});
        QCOMPARE(DrawingState.VertAlign, std::uint8_t{1});
    }

    // As during the start-up text: the box is visible from the window's creation, but there
    // is no text to show.
    void emptyTextShowsNothing() {
        window.reset();
        DrawingState.InfoText.clear();
        window = std::make_unique<TGrundfenster>();
        // Stopped before the wait below runs the event loop, so that no tick gets in between.
        window->Timer->stop();
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->GrafikinBitmapClick();
        platform::Canvas& drawing = window->GrafikBMP->canvas();
        drawing.setBrushColor(platform::makeRgb(0, 0, 255));
        // Fills the drawing with blue, so that anything the box paints over it would show up in
        // the grab.
        drawing.fillRect({0, 0, drawing.width(), drawing.height()});
        const QRect placed = box().geometry();
        window->InformationClick();
        QVERIFY(box().isVisible());
        QCOMPARE(box().geometry(), placed);
        // Grabs the parent widget with its children, which gives the composed picture. Blue at the
        // box's centre and corner means that the visible box has covered neither.
        const QImage shown = window->centralWidget()->grab().toImage();
        QCOMPARE(shown.pixelColor(placed.center()), QColor(0, 0, 255));
        QCOMPARE(shown.pixelColor(placed.topLeft()), QColor(0, 0, 255));
    }
};

QTEST_MAIN(InfoBoxTest)
#include "InfoBoxTest.moc"
