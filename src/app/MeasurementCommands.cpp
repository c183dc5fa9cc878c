/*
 * Builds the "Messung" menu and sends its commands through the main window's runCommand to the
 * measurement functions and the log window. Each tick of the main window brings the enabled state
 * of the entries in line with the run and the calibration, and the handlers test that state again
 * because it can change between ticks. The same object decides whether the program may end while
 * the log has unsaved rows.
 */
#include "MeasurementCommands.h"

#include "Calibration.h"
#include "Evaluation.h"
#include "Measurement.h"
#include "Messprotokoll.h"
#include "UnsavedLogQuestion.h"

#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/SafeSave.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TMessung* Messung = nullptr;

namespace {

// Wraps a member function as a slot without arguments. It holds plain pointers, so the connections
// name the menu as context object and end with it.
template <typename Handler> auto guarded(TMessung* menu, TGrundfenster* window, Handler handler) {
    return [menu, window, handler] { window->runCommand([menu, handler] { (menu->*handler)(); }); };
}

} // namespace

TMessung::TMessung(TGrundfenster& window) : QObject(&window), window_(window) {
    Messungmenu = window.menuBar()->addMenu(QStringLiteral("Messung"));
    LinieMessen = Messungmenu->addAction(QStringLiteral("Linie messen"));
    LinieMessen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Also from the log window: the column is the pointer's last one over the drawing.
    LinieMessen->setShortcutContext(Qt::ApplicationShortcut);
    LinieMessen->setEnabled(false);
    connect(LinieMessen, &QAction::triggered, this,
            guarded(this, &window, &TMessung::LinieMessenClick));
    MessprotokollItem = Messungmenu->addAction(QStringLiteral("Messprotokoll"));
    connect(MessprotokollItem, &QAction::triggered, this,
            guarded(this, &window, &TMessung::MessprotokollClick));
    ProfileExportieren = Messungmenu->addAction(QStringLiteral("Profile exportieren\u2026"));
    connect(ProfileExportieren, &QAction::triggered, this,
            guarded(this, &window, &TMessung::ProfileExportierenClick));
    connect(&window, &TGrundfenster::ticked, this, &TMessung::followCalibration);
    // Sets the entries' state at once instead of waiting for the first tick.
    followCalibration();
    platform::setEndQuestion([this] { return mayEnd(); });
}

TMessung::~TMessung() {
    // The question registered by the constructor captures `this`, so it must not outlast the
    // object.
    platform::setEndQuestion({});
}

// Asks until the log is saved or the user decides. A save that does not succeed leaves `saved`
// false, so the question comes again instead of the program ending with the rows lost.
bool TMessung::mayEnd() {
    while (MeasuredLines.unsaved()) {
        switch (askAboutUnsavedLog(&window_)) {
        case UnsavedLogChoice::Save: {
            bool saved = false;
            platform::runHandler([this, &saved] { saved = protokoll().save(); });
            if (saved) {
                return true;
            }
            break;
        }
        case UnsavedLogChoice::EndWithoutSaving:
            return true;
        case UnsavedLogChoice::Cancel:
            return false;
        }
    }
    return true;
}

void TMessung::followCalibration() {
    LinieMessen->setEnabled(EvaluationDone && Calibrated);
    ProfileExportieren->setEnabled(EvaluationDone);
}

TMessprotokoll& TMessung::protokoll() {
    if (protokoll_ == nullptr) {
        // The main window is the parent and deletes the log window; protokoll_ only points to it.
        protokoll_ = new TMessprotokoll(MeasuredLines, &window_);
    }
    return *protokoll_;
}

void TMessung::LinieMessenClick() {
    // A Start since the last tick may have undone the calibration.
    if (!EvaluationDone || !Calibrated) {
        return;
    }
    // EvaluationDone stays true when a later run fails, so it cannot tell whether the profiles are
    // those of the last run; this text can.
    if (!UnreadSpectraOfLastRun().empty()) {
        report(UnreadSpectraOfLastRun());
        return;
    }
    const auto measured = MeasureLineAt(MouseX);
    // Must come before showMessage, because refresh clears the message line.
    protokoll().refresh();
    if (!measured.ok()) {
        protokoll().showMessage(
            measure::germanMessage(measured.failure(), {EastSpectrumName(), WestSpectrumName()}));
    }
    protokoll().showBeside();
}

void TMessung::MessprotokollClick() {
    protokoll().present();
}

void TMessung::ProfileExportierenClick() {
    if (!EvaluationDone) {
        return;
    }
    const auto fileName =
        platform::askSaveFileName("profile.csv", platform::FileType::Csv, "Profile exportieren");
    if (!fileName) {
        return;
    }
    platform::saveFileSafely(*fileName, QByteArray::fromStdString(ProfilesCsv()));
}

// The window is refreshed and shown even when the row is refused as a duplicate. A caller that
// wants to explain the refusal must call report afterwards, as the refresh here would clear an
// earlier message.
bool TMessung::addRow(const measure::MeasuredLine& row) {
    const bool added = MeasuredLines.add(row);
    protokoll().refresh();
    protokoll().showBeside();
    return added;
}

void TMessung::report(const std::string& message) {
    protokoll().showMessage(message);
    protokoll().showBeside();
}
