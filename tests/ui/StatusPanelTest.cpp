/*
 * Holds StatusPanel to the rendering of a QLabel with the same font, colours, frame and size. Two
 * helpers build the pair, and the tests compare their pixels, either freshly grabbed or as they
 * stand in the window's backing store after a change of text. The remaining tests cover what a
 * picture cannot show: the text given to screen readers and the number of paint events. Changes
 * reach the screen through the event loop, so the on-screen tests have to process events between
 * steps.
 */
#include "ui/StatusPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

namespace {

// Shared by both helpers, since pictures of different sizes could not be compared.
constexpr QSize kPanelSize(300, 18);

// The status panel as a QLabel: the rendering the status bar has always shown.
QLabel* makeLabelPanel(QWidget* parent, bool framed, const QFont& font, const QPalette& colors) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setPalette(colors);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child widget does not fill its own background by default; without this the label would not
    // paint the palette's window colour behind its text.
    label->setAutoFillBackground(true);
    if (framed) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
    }
    label->resize(kPanelSize);
    return label;
}

// Sets neither alignment nor background filling, unlike the label's helper: the panel must bring
// both along by itself to match. The parent owns the returned widget.
StatusPanel* makeStatusPanel(QWidget* parent, bool framed, const QFont& font,
                             const QPalette& colors) {
    auto* panel = new StatusPanel(parent);
    panel->setFont(font);
    panel->setPalette(colors);
    if (framed) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setLineWidth(1);
    }
    panel->resize(kPanelSize);
    return panel;
}

QFont statusFont() {
    QFont font(QStringLiteral("Times New Roman"));
    // A size in pixels keeps the glyphs independent of the screen's resolution setting, which a
    // size in points would follow.
    font.setPixelSize(16);
    return font;
}

QPalette statusColors(const QColor& textColor) {
    // Starts from the application's palette, so that only the text colour differs from the
    // defaults.
    QPalette colors = QApplication::palette();
    colors.setColor(QPalette::WindowText, textColor);
    return colors;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // Returning false lets the event travel on to the widget, which still paints itself; the
        // filter only counts.
        return false;
    }
};

} // namespace

class StatusPanelTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void looksLikeTheLabelItReplaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<QColor>("textColor");
        const QString texts[] = {
            QString(),
            QStringLiteral(" "),
            QStringLiteral(" Wert1 =  1050, Wert2 =   987 0"),
            QStringLiteral(" lambda = 630.24053 nm"),
            QStringLiteral(" nun die 2. O-Linie anklicken !"),
            QString::fromUtf8(
                " Bild randlin2.pic nicht gefunden ! \u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF"),
            QStringLiteral(" gjpqy|()[]{} descenders and brackets that reach the frame"),
            QStringLiteral("j/ starting with a glyph that reaches left of its place"),
            QStringLiteral(
                " a line much longer than the panel is wide, so that the panel has to cut "
                "it off at its right edge just as the label did"),
        };
        int row = 0;
        for (const QString& text : texts) {
            // Each text runs twice, with frame and colour changed together. The running number
            // keeps the row names distinct, as the texts themselves would make poor names.
            QTest::addRow("%d, framed, red", row) << text << true << QColor(Qt::red);
            QTest::addRow("%d, plain, dark green", row) << text << false << QColor(Qt::darkGreen);
            ++row;
        }
    }

    // Pixel for pixel the label's rendering, frame, indent, centring and cut included.
    void looksLikeTheLabelItReplaces() {
        QFETCH(QString, text);
        QFETCH(bool, framed);
        QFETCH(QColor, textColor);
        // On the stack, so it deletes both children at the end of the row. They lie on top of each
        // other at its origin, which does no harm because grab() renders each widget by itself.
        QWidget parent;
        const QFont font = statusFont();
        const QPalette colors = statusColors(textColor);
        QLabel* label = makeLabelPanel(&parent, framed, font, colors);
        StatusPanel* panel = makeStatusPanel(&parent, framed, font, colors);
        label->setText(text);
        panel->setText(text);
        const QImage expected = label->grab().toImage();
        const QImage shown = panel->grab().toImage();
        // Compared first, so that a difference in size is reported as such and not as a mere
        // mismatch of images.
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown, expected);
    }

    // On screen a new text is painted over the old one in the part that changed only; what
    // shows must be the label's rendering of the new text all the same.
    void aNewTextReplacesTheOldOneOnScreen_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The rows vary where the change falls: in the last digits, at an end that has to be
        // erased or added, or in a first character that may reach left of its place. In the kerned
        // row the new letters can also shift neighbours that stayed the same.
        QTest::newRow("digits") << QStringLiteral(" lambda = 630.24053 nm")
                                << QStringLiteral(" lambda = 630.24111 nm");
        QTest::newRow("shorter") << QStringLiteral(" Wert1 =  1050, Wert2 =   987 0")
                                 << QStringLiteral(" Wert1 =");
        QTest::newRow("longer") << QStringLiteral(" Wert") << QStringLiteral(" Wert1 = 11111");
        QTest::newRow("to empty") << QStringLiteral(" nun die 2. O-Linie anklicken !") << QString();
        QTest::newRow("from empty") << QString() << QStringLiteral(" lambda = 630.20000 nm");
        QTest::newRow("kerned pair") << QStringLiteral(" AV Wa") << QStringLiteral(" AT Wo");
        QTest::newRow("first character") << QStringLiteral("W1") << QStringLiteral("j1");
    }

    void aNewTextReplacesTheOldOneOnScreen() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        for (const bool framed : {true, false}) {
            QWidget window;
            // The label starts on a whole device pixel at the scales of a quarter too.
            constexpr int kLabelTop = 20;
            // The panel takes rows 0 to 17 and the label rows 20 to 37, so the two do not overlap
            // in the 40 rows of the window.
            window.resize(kPanelSize.width(), 2 * kLabelTop);
            const QFont font = statusFont();
            const QPalette colors = statusColors(Qt::red);
            StatusPanel* panel = makeStatusPanel(&window, framed, font, colors);
            QLabel* label = makeLabelPanel(&window, framed, font, colors);
            label->move(0, kLabelTop);
            // Only the panel starts with the old text. The label shows the new one from the start
            // and is thus painted in one go, as the reference.
            panel->setText(before);
            label->setText(after);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Gets the old text painted before it is replaced. Otherwise both changes could end in
            // a single paint and nothing would be drawn over.
            QCoreApplication::processEvents();
            panel->setText(after);
            QCoreApplication::processEvents();
            // The window's pixels as its backing store holds them for the screen, not a fresh
            // rendering: in device pixels, which the offscreen platform's grabWindow ignores.
            const QPaintDevice* device = window.backingStore()->paintDevice();
            // The cast below is valid only if the backing store paints into a QImage, so the
            // device type is checked before.
            QVERIFY(device != nullptr && device->devType() == QInternal::Image);
            const QImage& screen = *static_cast<const QImage*>(device);
            const qreal scale = screen.devicePixelRatio();
            // At a scale of 1.25 the panel's 300 × 18 become 375 × 22.5, rounded to 375 × 23, and
            // the label's top moves from 20 to 25.
            const QSize deviceSize = (QSizeF(kPanelSize) * scale).toSize();
            const QImage shown = screen.copy(QRect(QPoint(0, 0), deviceSize));
            const QImage expected =
                screen.copy(QRect(QPoint(0, qRound(kLabelTop * scale)), deviceSize));
            QCOMPARE(shown, expected);
        }
    }

    // Glyphs kept from one font are not drawn in another.
    void aNewFontShapesTheTextAnew() {
        QWidget parent;
        const QPalette colors = statusColors(Qt::red);
        QFont largerFont = statusFont();
        largerFont.setPixelSize(22);
        QLabel* label = makeLabelPanel(&parent, true, largerFont, colors);
        StatusPanel* panel = makeStatusPanel(&parent, true, statusFont(), colors);
        const QString text = QStringLiteral(" lambda = 630.24053 nm");
        // Set and then grabbed in the smaller font, so that the panel has already laid out its
        // glyphs when the font changes; without that grab there would be nothing outdated to draw.
        panel->setText(text);
        (void)panel->grab();
        panel->setFont(largerFont);
        label->setText(text);
        QCOMPARE(panel->grab().toImage(), label->grab().toImage());
    }

    // Screen readers find the status text where they found the label's.
    void screenReadersReadTheText() {
        QWidget parent;
        StatusPanel* panel = makeStatusPanel(&parent, true, statusFont(), statusColors(Qt::red));
        panel->setText(QStringLiteral(" lambda = 630.20000 nm"));
        // The interface belongs to QAccessible and must not be deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral(" lambda = 630.20000 nm"));
    }

    // The text follows every tick, so an unchanged text must cost no repaint.
    void repaintsOnlyWhenTheTextChanges() {
        QWidget window;
        window.resize(400, 40);
        StatusPanel* panel = makeStatusPanel(&window, true, statusFont(), statusColors(Qt::red));
        panel->setText(QStringLiteral(" alt"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PaintCounter counter;
        // Installed only after the window is exposed. The events still pending are then processed
        // and the count set to zero, so that paints from showing the window are not counted.
        panel->installEventFilter(&counter);
        QCoreApplication::processEvents();
        counter.paints = 0;

        // Sets an equal text in a new string, so the panel has to compare contents to notice that
        // nothing changed.
        panel->setText(QStringLiteral(" alt"));
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);

        panel->setText(QStringLiteral(" neu"));
        // Waits for the paint, which arrives through the event loop some time after setText().
        QTRY_COMPARE(counter.paints, 1);
        QCOMPARE(panel->text(), QStringLiteral(" neu"));
    }
};

QTEST_MAIN(StatusPanelTest)
#include "StatusPanelTest.moc"
