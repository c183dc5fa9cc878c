/*
 * Checks the input dialog's layout, focus, keyboard handling, hints and button pictures with Qt
 * Test. Each test starts with a newly built, still hidden dialog and with program exits diverted
 * into a list, so that a test runs on after an exit request and can inspect it. Tests that need
 * the dialog on screen call open(); the Enter test runs exec() instead, because it needs the
 * dialog's result. Tests with several cases take them from the table that the slot of the same
 * name with the suffix _data fills.
 */
#include "ui/EingabeDialog.h"

#include "platform/ProgramEnd.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>
#include <vector>

class EingabeDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and for each row of a
    // data table anew, so rows share no dialog.
    void init();
    void cleanup();

    void components_data();
    void components();
    void form();
    void openingSelectsTheWholeText();
    void reactivationSelectsTheTextAgain();
    void tabOrderRunsFromEditToTheButtons();
    void enterClosesWithOk_data();
    void enterClosesWithOk();
    void escapeEndsTheProgram_data();
    void escapeEndsTheProgram();
    void theFrameCannotCloseIt();
    void onlyAbbruchHasAHint();
    void disabledPicturesAreGrey_data();
    void disabledPicturesAreGrey();

  private:
    void open();
    QWidget* component(const QString& name) const;

    std::unique_ptr<TEingabeDialog> dialog_;
    // Codes passed to the program exit since init(), in order; empty means that no end was asked
    // for.
    std::vector<int> exitCodes_;
};

namespace {

// The widget must be a label, a line edit or a button: the last cast is used without a test, so a
// new kind of component needs its own branch before it.
QString captionOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    return qobject_cast<const QAbstractButton*>(widget)->text();
}

// Counts the opaque pixels of a picture, and those of them that are grey.
struct PixelCount {
    int opaque = 0;
    int grey = 0;
};

PixelCount countPixels(const QImage& picture) {
    PixelCount count;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            // Pixels less than about half opaque count as background, so faint edges do not affect
            // the grey share.
            if (color.alpha() < 128) {
                continue;
            }
            ++count.opaque;
            // Grey means that the channels nearly agree: (120, 124, 118) has a spread of 6 and
            // counts, (0, 150, 0) has 150 and does not.
            const int spread = std::max({color.red(), color.green(), color.blue()}) -
                               std::min({color.red(), color.green(), color.blue()});
            if (spread <= 8) {
                ++count.grey;
            }
        }
    }
    return count;
}

} // namespace

void EingabeDialogTest::init() {
    exitCodes_.clear();
    // The handler only records the code and returns, so the code after an exit request goes on
    // running.
    platform::setProgramExit([this](int exitCode) { exitCodes_.push_back(exitCode); });
    dialog_ = std::make_unique<TEingabeDialog>();
}

void EingabeDialogTest::cleanup() {
    // The dialog goes while the recording handler is still in place; then the handler, which holds
    // this, is taken out.
    dialog_.reset();
    platform::setProgramExit(nullptr);
}

void EingabeDialogTest::open() {
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
}

QWidget* EingabeDialogTest::component(const QString& name) const {
    // Finds the component by its object name, at any depth; null if there is none.
    return dialog_->findChild<QWidget*>(name);
}

void EingabeDialogTest::components_data() {
    QTest::addColumn<QString>("name");
    // Position within the parent, then width and height.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label1") << "Label1" << QRect(0, 24, 104, 16) << "String-Eingabe";
    QTest::newRow("Edit") << "Edit" << QRect(108, 65, 121, 21) << "Eingabestring";
    QTest::newRow("OKBtn") << "OKBtn" << QRect(56, 108, 81, 29) << "OK";
    QTest::newRow("EscBtn") << "EscBtn" << QRect(208, 108, 89, 29) << "Abbruch";
}

void EingabeDialogTest::components() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    open();
    const QWidget* widget = component(name);
    QVERIFY(widget != nullptr);
    QVERIFY(widget->isVisible());
    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(widget->pos(), geometry.topLeft());
    if (widget == dialog_->Label1) {
        // A substitute font may be wider than the design's: the label then grows to its caption.
        const QSize captionSize = QFontMetrics(widget->font()).size(0, caption);
        // The larger value counts in each direction: a caption of 120 × 15 against the design's
        // 104 × 16 expects 120 × 16.
        QCOMPARE(widget->size(), geometry.size().expandedTo(captionSize));
    } else {
        QCOMPARE(widget->size(), geometry.size());
    }
}

void EingabeDialogTest::form() {
    open();
    QCOMPARE(dialog_->windowTitle(), QString("Eingabe"));
    QCOMPARE(dialog_->size(), QSize(336, 167));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
    QCOMPARE(dialog_->font().family(), QString("MS Sans Serif"));
    QCOMPARE(dialog_->font().pixelSize(), 11);
    QVERIFY(dialog_->font().bold());
    QCOMPARE(dialog_->Label1->font().pixelSize(), 15);
    QVERIFY(dialog_->Label1->font().bold());
    QCOMPARE(dialog_->Label1->alignment(), Qt::AlignCenter);
    QVERIFY(dialog_->OKBtn->isDefault());

    // Both probes lie clear of the components: (5, 5) is above the label, which starts at y = 24,
    // and (320, 150) is to the right of and below EscBtn, which ends before x = 297 and y = 137.
    const QImage shown = dialog_->grab().toImage();
    QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(320, 150), QColor(Qt::white));

    const QPoint screenCentre = dialog_->screen()->geometry().center();
    const QPoint dialogCentre = dialog_->frameGeometry().center();
    QCOMPARE(dialogCentre, screenCentre);
}

void EingabeDialogTest::openingSelectsTheWholeText() {
    // The second round reopens the same dialog with another text, which shows that the selection
    // is made on every opening and not just at construction.
    for (const QString& previous : {QString("Eingabestring"), QString("Zweiter Versuch")}) {
        dialog_->Edit->setText(previous);
        open();
        QCOMPARE(dialog_->focusWidget(), dialog_->Edit);
        QCOMPARE(dialog_->Edit->selectedText(), previous);
        // A typed character replaces the selection, so the text is exactly "x" only if all of it
        // was selected.
        QTest::keyClick(dialog_->Edit, Qt::Key_X);
        QCOMPARE(dialog_->Edit->text(), QString("x"));
        // Enter hides the dialog, so that open() in the next round is a real reopening.
        QTest::keyClick(dialog_->Edit, Qt::Key_Return);
        QVERIFY(!dialog_->isVisible());
    }
}

void EingabeDialogTest::reactivationSelectsTheTextAgain() {
    open();
    QApplication::setActiveWindow(dialog_.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    // End drops the selection made on opening; a selection found at the end must therefore come
    // from the reactivation.
    QTest::keyClick(dialog_->Edit, Qt::Key_End);
    QTest::keyClick(dialog_->OKBtn, Qt::Key_Tab);
    QVERIFY(!dialog_->Edit->hasSelectedText());

    // A second window takes the activation away, so that the dialog can get it back.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(dialog_.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    QCOMPARE(dialog_->focusWidget(), dialog_->Edit);
    QCOMPARE(dialog_->Edit->selectedText(), QString("Eingabestring"));
}

void EingabeDialogTest::tabOrderRunsFromEditToTheButtons() {
    open();
    QCOMPARE(dialog_->focusWidget(), dialog_->Edit);
    QTest::keyClick(dialog_->Edit, Qt::Key_Tab);
    QCOMPARE(dialog_->focusWidget(), dialog_->OKBtn);
    QTest::keyClick(dialog_->OKBtn, Qt::Key_Tab);
    QCOMPARE(dialog_->focusWidget(), dialog_->EscBtn);
}

// Enter presses OKBtn wherever the focus stands, "Abbruch" included.
void EingabeDialogTest::enterClosesWithOk_data() {
    // Number of Tab presses that lead from the edit field to the place where Enter is pressed.
    QTest::addColumn<int>("tabs");
    QTest::newRow("in the edit field") << 0;
    QTest::newRow("on OK") << 1;
    QTest::newRow("on Abbruch") << 2;
}

void EingabeDialogTest::enterClosesWithOk() {
    QFETCH(int, tabs);
    // exec() blocks until the dialog closes, so the keys are queued beforehand and sent from
    // within its event loop.
    QTimer::singleShot(0, dialog_.get(), [this, tabs] {
        // The opening has selected the old text, so "Neu" replaces it instead of being added to
        // it.
        QTest::keyClicks(dialog_->Edit, "Neu");
        for (int tab = 0; tab < tabs; ++tab) {
            QTest::keyClick(dialog_->focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(dialog_->focusWidget(), Qt::Key_Return);
        // If Enter did not close the dialog, this ends exec() with -1, and the test fails on the
        // result instead of hanging.
        if (dialog_->isVisible()) {
            dialog_->done(-1);
        }
    });
    // 1 is QDialog::Accepted.
    QCOMPARE(dialog_->exec(), 1);
    QCOMPARE(dialog_->Edit->text(), QString("Neu"));
    QVERIFY(exitCodes_.empty());
}

void EingabeDialogTest::escapeEndsTheProgram_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("Esc in the edit field") << false;
    QTest::newRow("click on Abbruch") << true;
}

void EingabeDialogTest::escapeEndsTheProgram() {
    QFETCH(bool, byMouse);
    open();
    if (byMouse) {
        QTest::mouseClick(dialog_->EscBtn, Qt::LeftButton);
    } else {
        QTest::keyClick(dialog_->Edit, Qt::Key_Escape);
    }
    // Exactly one request with code 0; a second request would make the lists differ.
    QCOMPARE(exitCodes_, std::vector<int>{0});
    // The end does not go through the dialog's result: only the program end closes it.
    QVERIFY(dialog_->isVisible());
}

void EingabeDialogTest::theFrameCannotCloseIt() {
    const Qt::WindowFlags flags = dialog_->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    open();
    // close() returns false when the dialog refuses the close event, which also covers ways of
    // closing that need no title bar button.
    QVERIFY(!dialog_->close());
    QVERIFY(dialog_->isVisible());
    QVERIFY(exitCodes_.empty());
}

void EingabeDialogTest::onlyAbbruchHasAHint() {
    open();
    // Sends the tooltip event directly, so the test needs neither a real pointer nor the hover
    // delay.
    const auto restOn = [](QPushButton* button) {
        const QPoint centre = button->rect().center();
        QHelpEvent rest(QEvent::ToolTip, centre, button->mapToGlobal(centre));
        QApplication::sendEvent(button, &rest);
    };
    // The tooltip is shared by the whole application and may take a moment to vanish, hence the
    // retrying check. OKBtn comes first, while no hint is showing, so that the hint of EscBtn
    // cannot be taken for its own.
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());
    restOn(dialog_->OKBtn);
    QVERIFY(QToolTip::text().isEmpty());
    restOn(dialog_->EscBtn);
    QCOMPARE(QToolTip::text(), QString("Abbruch des Programmes"));
}

void EingabeDialogTest::disabledPicturesAreGrey_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    // A colour that must occur exactly in the normal picture.
    QTest::addColumn<QColor>("signature");
    QTest::newRow("OKBtn: green check mark") << "OKBtn" << 18 << QColor(0, 150, 0);
    QTest::newRow("EscBtn: red prohibition sign") << "EscBtn" << 16 << QColor(220, 0, 0);
}

void EingabeDialogTest::disabledPicturesAreGrey() {
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QColor, signature);
    const auto* button = qobject_cast<QPushButton*>(component(name));
    QCOMPARE(button->iconSize(), QSize(size, size));

    const QImage normal = button->icon().pixmap(QSize(size, size), QIcon::Normal).toImage();
    const QImage disabled = button->icon().pixmap(QSize(size, size), QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(size, size));
    QCOMPARE(disabled.size(), QSize(size, size));
    QVERIFY(normal != disabled);

    int signaturePixels = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Only exact matches count; blended edge pixels are left out.
            signaturePixels += normal.pixelColor(x, y) == signature ? 1 : 0;
        }
    }
    QVERIFY2(signaturePixels >= 5, "the normal picture lacks its colour");

    const PixelCount inDisabled = countPixels(disabled);
    // Without this minimum an empty picture would pass the next comparison with 0 grey out of 0
    // opaque pixels.
    QVERIFY(inDisabled.opaque >= 5);
    QCOMPARE(inDisabled.grey, inDisabled.opaque);
}

// Supplies main() with an application object; the .moc file is included below because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(EingabeDialogTest)
#include "EingabeDialogTest.moc"
