#include "EingabeDialog.h"

#include "ButtonPictures.h"

#include "platform/ProgramEnd.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <chrono>

TEingabeDialog* EingabeDialog = nullptr;

namespace {

// Half a second in all for the window manager's frame at an opening.
constexpr int kFrameLooks = 50;
constexpr std::chrono::milliseconds kFrameLookInterval{10};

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
        frameLooksLeft_ = kFrameLooks;
    }
    QDialog::setVisible(visible);
    if (opening) {
        centreAgainOnceFramed();
    }
}

void TEingabeDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    centreAgainOnceFramed();
}

void TEingabeDialog::centreAgainOnceFramed() {
    // At the first opening a window manager gives the dialog its frame only once it is
    // shown; it is centred again as soon as that frame is known.
    if (centredWithFrame_ || !isVisible()) {
        return;
    }
    if (hasFrame()) {
        centreOnScreen();
    } else if (frameLooksLeft_ > 0) {
        --frameLooksLeft_;
        QTimer::singleShot(kFrameLookInterval, this, [this] { centreAgainOnceFramed(); });
    }
}

// While the window manager puts its frame round the dialog, Qt may briefly report a frame
// smaller than the dialog itself; only a frame that encloses it counts.
bool TEingabeDialog::hasFrame() const {
    const QSize frame = frameGeometry().size();
    return frame != size() && frame.width() >= width() && frame.height() >= height();
}

void TEingabeDialog::reject() {
    EscBtn->click();
}

bool TEingabeDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        Naechster();
        centreAgainOnceFramed();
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
    // The frame is known only once the window exists.
    create();
    const QScreen* target = screen();
    if (target == nullptr) {
        return;
    }
    centredWithFrame_ = hasFrame();
    QRect frame(QPoint(), centredWithFrame_ ? frameGeometry().size() : size());
    frame.moveCenter(target->geometry().center());
    move(frame.topLeft());
}
