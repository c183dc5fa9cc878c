/*
 * Shows the measurement log as a read-only table with a summary of the weighted mean and the
 * rotation figures below it, and offers deleting, copying and saving. The log is the source of
 * truth: deletions change it first, and refresh then rebuilds table, buttons and summary from it.
 * Code that changes the log elsewhere has to call refresh too, and to set any message after that,
 * since refresh clears it. The window can be shown in two ways, one taking the focus and one
 * leaving it with the window that had it.
 */
#include "Messprotokoll.h"

#include "measure/MeasurementLog.h"
#include "measure/RotationResult.h"
#include "measure/SolarConstants.h"
#include "measure/TableText.h"
#include "platform/Clipboard.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/SafeSave.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

namespace {

// The number of titles sets the number of columns, and their order must match `fields` in refresh.
const QStringList kColumnTitles{QStringLiteral("Linie"),
                                QStringLiteral("\u03BB Ruhe (nm)"),
                                QStringLiteral("\u03BB Ost (nm)"),
                                QStringLiteral("\u03C3 Ost (nm)"),
                                QStringLiteral("\u03BB West (nm)"),
                                QStringLiteral("\u03C3 West (nm)"),
                                QStringLiteral("\u0394\u03BB (nm)"),
                                QStringLiteral("v (km/s)"),
                                QStringLiteral("\u03C3 v (km/s)")};

// `format` must take exactly one double. Text beyond 63 characters is cut off, not written past
// the buffer.
QString formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// The flags leave out Qt::ItemIsEditable, so a cell can be selected but not changed. The item has
// no owner until setItem hands it to the table.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Words the scatter of the lines about their mean. A single line has nothing to be compared with
// and so no chi squared. The verdict uses the unrounded value and counts 3.0 itself as agreement:
// 3.004 is shown as 3.00 but is reported as deviating.
QString agreementText(const measure::MeanSpeed& mean) {
    if (!mean.chiSquaredPerDegree) {
        return QStringLiteral("eine Linie, keine \u00DCbereinstimmung zu pr\u00FCfen");
    }
    const double chi = *mean.chiSquaredPerDegree;
    const QString verdict =
        chi <= 3.0 ? QStringLiteral("die Linien stimmen im Rahmen ihrer Fehler \u00FCberein")
                   : QStringLiteral("die Linien weichen st\u00E4rker voneinander ab, als ihre "
                                    "Fehler erwarten lassen");
    return QStringLiteral("\u03C7\u00B2/f = %1: %2").arg(formatted("%.2f", chi), verdict);
}

// Runs a button's handler at the boundary that shows its errors.
std::function<void()> guarded(TMessprotokoll* window, void (TMessprotokoll::*handler)()) {
    return [window, handler] { platform::runHandler([window, handler] { (window->*handler)(); }); };
}

} // namespace

TMessprotokoll::TMessprotokoll(measure::MeasurementLog& log, QWidget* owner)
    // A dialog of the main window's, not a window of its own: the window manager keeps it above
    // its maximised owner, which a measurement leaves active.
    : QWidget(owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      log_(log) {
    setWindowTitle(QStringLiteral("Messprotokoll"));
    resize(760, 330);

    Tabelle = new QTableWidget(0, static_cast<int>(kColumnTitles.size()), this);
    Tabelle->setHorizontalHeaderLabels(kColumnTitles);
    Tabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    Ergebnis = new QLabel(this);
    Ergebnis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Meldung = new QLabel(this);
    Meldung->setWordWrap(true);
    QPalette red = Meldung->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Meldung->setPalette(red);

    ZeileLoeschen = new QPushButton(QStringLiteral("Zeile l\u00F6schen"), this);
    AllesLoeschen = new QPushButton(QStringLiteral("Alle l\u00F6schen"), this);
    Kopieren = new QPushButton(QStringLiteral("Kopieren"), this);
    Speichern = new QPushButton(QStringLiteral("Speichern\u2026"), this);
    // As button shortcuts these work wherever the focus is within this window, and they do nothing
    // while refresh has the button disabled for an empty log.
    Kopieren->setShortcut(QKeySequence::Copy);
    Speichern->setShortcut(QKeySequence::Save);
    connect(ZeileLoeschen, &QPushButton::clicked, this,
            guarded(this, &TMessprotokoll::ZeileLoeschenClick));
    connect(AllesLoeschen, &QPushButton::clicked, this,
            guarded(this, &TMessprotokoll::AllesLoeschenClick));
    connect(Kopieren, &QPushButton::clicked, this, guarded(this, &TMessprotokoll::KopierenClick));
    connect(Speichern, &QPushButton::clicked, this, guarded(this, &TMessprotokoll::SpeichernClick));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ZeileLoeschen, AllesLoeschen, Kopieren, Speichern}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives the table the spare height when the window grows; the labels and
    // buttons keep to what they need.
    layout->addWidget(Tabelle, 1);
    layout->addWidget(Ergebnis);
    layout->addWidget(Meldung);
    layout->addLayout(buttons);
    // Fills the window from a log that may already hold rows, and sets the buttons and the hint
    // for an empty one.
    refresh();
}

// Rebuilds the table from the log. setRowCount drops surplus rows, and setItem deletes the item it
// replaces, so repeated calls leave no old cells behind.
void TMessprotokoll::refresh() {
    const std::vector<measure::MeasuredLine>& rows = log_.rows();
    Tabelle->setRowCount(static_cast<int>(rows.size()));
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const measure::MeasuredLine& row = rows[static_cast<std::size_t>(index)];
        // One entry per title in kColumnTitles, in the same order. Wavelengths and their errors
        // get six decimals, the rest wavelength four and the speeds three.
        const QString fields[] = {
            QString::fromStdString(row.name),        formatted("%.4f", row.restWavelengthNm),
            formatted("%.6f", row.eastWavelengthNm), formatted("%.6f", row.eastSigmaNm),
            formatted("%.6f", row.westWavelengthNm), formatted("%.6f", row.westSigmaNm),
            formatted("%.6f", row.deltaNm),          formatted("%.3f", row.speedKmPerS),
            formatted("%.3f", row.speedSigmaKmPerS)};
        for (int column = 0; column < static_cast<int>(std::size(fields)); ++column) {
            Tabelle->setItem(index, column, cell(fields[column]));
        }
    }
    ZeileLoeschen->setEnabled(!rows.empty());
    AllesLoeschen->setEnabled(!rows.empty());
    Kopieren->setEnabled(!rows.empty());
    Speichern->setEnabled(!rows.empty());
    fillSummary();
    Meldung->clear();
}

// Writes the result lines below the table, or a hint on how to measure when the log has no mean to
// give.
void TMessprotokoll::fillSummary() {
    const auto mean = log_.mean();
    if (!mean) {
        Ergebnis->setText(
            QStringLiteral("Noch keine Linie gemessen: nach der Eichung den "
                           "Mauszeiger auf eine Linie setzen und Strg+M dr\u00FCcken."));
        return;
    }
    const measure::RotationFigures figures = measure::rotationFigures(*mean);
    QStringList lines;
    // The first two arg calls use up %1 and %2, and the last fills %3 to %5 in one pass. One row
    // gives "1 Linie", two give "2 Linien".
    lines << QStringLiteral("Mittel (gewichtet, %1 %2): v = %3 \u00B1 %4 km/s; %5")
                 .arg(mean->rows)
                 .arg(mean->rows == 1 ? QStringLiteral("Linie") : QStringLiteral("Linien"))
                 .arg(formatted("%.3f", mean->speedKmPerS), formatted("%.3f", mean->sigmaKmPerS),
                      agreementText(*mean));
    lines << QStringLiteral("Siderisch (Bahnbewegung der Erde %1 km/s addiert): v_sid = %2 \u00B1 "
                            "%3 km/s")
                 .arg(formatted("%.3f", measure::kEarthOrbitLimbSpeedKmPerS),
                      formatted("%.3f", figures.siderealSpeedKmPerS),
                      formatted("%.3f", figures.siderealSigmaKmPerS));
    // The period is 2π R divided by the sidereal speed, so its line appears only for a positive
    // value; otherwise the summary is one line shorter.
    if (figures.siderealPeriodDays > 0.0) {
        lines << QStringLiteral("Siderische Rotationsperiode: P = 2\u03C0 R / v_sid = %1 \u00B1 "
                                "%2 Tage")
                     .arg(formatted("%.2f", figures.siderealPeriodDays),
                          formatted("%.2f", figures.periodSigmaDays));
    }
    // arg replaces a percent sign only before a digit, so the bare ones stay as text. The plus in
    // the format keeps the direction visible: 5 is written as +5.0.
    lines << QStringLiteral("Vergleich: %1 % gegen\u00FCber etwa 2.0 km/s am \u00C4quator "
                            "(Howard und Harvey 1970: 1.93 km/s, %2 %)")
                 .arg(formatted("%+.1f", figures.deviationFromReferencePercent),
                      formatted("%+.1f", figures.deviationFromHowardHarveyPercent));
    Ergebnis->setText(lines.join(QLatin1Char('\n')));
}

// The text stays until the next refresh, so it has to be set after one.
void TMessprotokoll::showMessage(const std::string& message) {
    Meldung->setText(QString::fromStdString(message));
}

// Places the window before its first showing only, so that a position the user has chosen since is
// kept.
void TMessprotokoll::placeOnce() {
    if (placed_) {
        return;
    }
    placed_ = true;
    // The bottom right of the screen, away from the spectra at the top left of the drawing
    // and above the main window's status bar.
    constexpr int kMargin = 20;
    constexpr int kAboveStatusBar = 60;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // With a free area of 1920 by 1040 at the origin, right() is 1919 and bottom() 1039. A
        // window of 760 by 330 without a frame then goes to x = 1919 - 760 - 20 = 1139 and y =
        // 1039 - 330 - 60 = 649.
        move(free.right() - frameGeometry().width() - kMargin,
             free.bottom() - frameGeometry().height() - kAboveStatusBar);
    }
}

// For the user's own request to see the log: unlike showBeside, it takes the focus.
void TMessprotokoll::present() {
    placeOnce();
    show();
    raise();
    activateWindow();
}

void TMessprotokoll::showBeside() {
    // The pupil's next click and key belong to the spectrum, so the window that was active
    // stays so: a click only to bring it back would be taken as a calibration click.
    QWidget* const active = QApplication::activeWindow();
    placeOnce();
    // Set only around this showing, so that the attribute does not linger for later ones.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    raise();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Gives the focus back in case the window manager activated the log all the same. If the log
    // was itself the active window, it stays so.
    if (active != nullptr && active != this) {
        active->activateWindow();
    }
}

void TMessprotokoll::ZeileLoeschenClick() {
    // A set, because the deletion below needs the rows in ascending order and each only once.
    std::set<int> selected;
    for (const QModelIndex& index : Tabelle->selectionModel()->selectedRows()) {
        selected.insert(index.row());
    }
    // Without a selected row the one with the current cell is meant; currentRow is -1 when there
    // is none, and then nothing is removed.
    if (selected.empty() && Tabelle->currentRow() >= 0) {
        selected.insert(Tabelle->currentRow());
    }
    // From the last row up, so that the indexes still to go keep their rows.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        // With rows 1 and 3 selected, 3 goes first. Taking 1 first would move the other to index
        // 2, and removing 3 would then hit the wrong row.
        log_.remove(static_cast<std::size_t>(*row));
    }
    // Only after the loop, as the collected indexes refer to the table as it was shown.
    refresh();
}

void TMessprotokoll::AllesLoeschenClick() {
    log_.clear();
    refresh();
}

void TMessprotokoll::KopierenClick() {
    // The same table builder as for saving, but with tabs between the fields instead of commas.
    const std::string text = measure::logTableWithFigures(log_.rows(), measure::Separator::Tab);
    platform::copyTextToClipboard(text);
}

void TMessprotokoll::SpeichernClick() {
    const auto fileName = platform::askSaveFileName("messprotokoll.csv", platform::FileType::Csv,
                                                    "Messprotokoll speichern");
    if (!fileName) {
        return;
    }
    const std::string text = measure::logTableWithFigures(log_.rows(), measure::Separator::Comma);
    platform::saveFileSafely(*fileName, QByteArray::fromStdString(text));
}

// Gives the Delete key the effect of the row button. This path does not pass through guarded, so
// it calls runHandler itself. It also works while the button is disabled: on an empty log no row
// is found and only the refresh happens.
void TMessprotokoll::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        platform::runHandler([this] { ZeileLoeschenClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}
