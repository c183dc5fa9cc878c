#include "EingabeDialog.h"

#include "ButtonPictures.h"

#include "platform/ProgramEnd.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdlib>

TEingabeDialog* EingabeDialog = nullptr;

namespace {

// Half a second in all after an opening for the window manager's frame and placement.
constexpr int kCentringLooks = 50;
constexpr std::chrono::milliseconds kCentringLookInterval{10};

QFont sansSerifBold(int pixelHeight) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    return font;
}

} // namespace

TEingabeDialog::TEingabeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("EingabeDialog"));
    setWindowTitle(QStringLiteral("Eingabe"));
    setFixedSize(336, 167);
    setFont(sansSerifBold(11));
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("String-Eingabe"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 24, 104, 16);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(sansSerifBold(15));
    // The box fits the caption in the design's font; where a wider font stands in for it, the
    // label grows from its left edge instead of cutting the caption off.
    Label1->resize(Label1->size().expandedTo(Label1->sizeHint()));

    Edit = new QLineEdit(QStringLiteral("Eingabestring"), this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setGeometry(108, 65, 121, 21);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(56, 108, 81, 29);
    OKBtn->setDefault(true);
    OKBtn->setIcon(CheckMarkIcon());
    OKBtn->setIconSize(QSize(kCheckMarkSize, kCheckMarkSize));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    EscBtn = new QPushButton(QStringLiteral("Abbruch"), this);
    EscBtn->setObjectName(QStringLiteral("EscBtn"));
    EscBtn->setGeometry(208, 108, 89, 29);
    EscBtn->setToolTip(QStringLiteral("Abbruch des Programmes"));
    // With the focus on it, Enter must still press OKBtn, not end the program.
    EscBtn->setAutoDefault(false);
    EscBtn->setIcon(ProhibitionIcon());
    EscBtn->setIconSize(QSize(kProhibitionSize, kProhibitionSize));
    connect(EscBtn, &QPushButton::clicked, this, &TEingabeDialog::EscBtnClick);

    setTabOrder(Edit, OKBtn);
    setTabOrder(OKBtn, EscBtn);
    OKBtn->setFocus();
}

void TEingabeDialog::Naechster() {
    Edit->setFocus(Qt::ActiveWindowFocusReason);
    Edit->selectAll();
}

void TEingabeDialog::EscBtnClick() {
    if (platform::userMayEnd()) {
        platform::endProgram(0);
    }
}

void TEingabeDialog::setVisible(bool visible) {
    const bool opening = visible && !isVisible();
    if (opening) {
        centreOnScreen();
        centringLooksLeft_ = kCentringLooks;
    }
    QDialog::setVisible(visible);
    if (opening) {
        keepCentredWhileOpening();
    }
}

// A window manager tells the frame some time after the dialog is shown, sometimes with no move
// after it, and one that has just taken the frame away at the last closing may put the dialog
// back where its frame stood. So for a short while after an opening the dialog looks again
// whether its frame stands in the middle of the screen.
void TEingabeDialog::keepCentredWhileOpening() {
    if (!isVisible()) {
        return;
    }
    if (!isCentred()) {
        centreOnScreen();
    }
    if (centringLooksLeft_ > 0) {
        --centringLooksLeft_;
        QTimer::singleShot(kCentringLookInterval, this, [this] { keepCentredWhileOpening(); });
    }
}

// The frame as the window system last told it. QWidget's own frameGeometry() can keep a frame
// of nothing when the frame was told with no move after it; the window's margins are current.
// While the window manager puts its frame round the dialog, a margin may briefly be negative;
// only a frame that encloses the dialog counts.
QMargins TEingabeDialog::frameMargins() const {
    const QWindow* window = windowHandle();
    const QMargins margins = window != nullptr ? window->frameMargins() : QMargins();
    const bool encloses =
        margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return encloses ? margins : QMargins();
}

// Where the dialog itself stands when its frame is in the middle of its screen.
QRect TEingabeDialog::centredGeometry() const {
    const QScreen* target = screen();
    const QMargins margins = frameMargins();
    QRect frame(QPoint(), size().grownBy(margins));
    if (target != nullptr) {
        frame.moveCenter(target->geometry().center());
    }
    return QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), size());
}

bool TEingabeDialog::isCentred() const {
    const QPoint off = geometry().topLeft() - centredGeometry().topLeft();
    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
}

void TEingabeDialog::reject() {
    EscBtn->click();
}

bool TEingabeDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        Naechster();
    }
    return QDialog::event(event);
}

void TEingabeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Some window systems never activate the dialog; it must still open ready for typing.
    Naechster();
}

void TEingabeDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TEingabeDialog::centreOnScreen() {
    // The screen is known only once the window exists.
    create();
    // The dialog's own rectangle, not the frame's position: a move() would place the frame by
    // QWidget's idea of it, which may be out of date.
    setGeometry(centredGeometry());
}
