#pragma once

#include <QObject>

#include <string>

class QAction;
class QMenu;
class TGrundfenster;
class TMessprotokoll;
namespace measure {
struct MeasuredLine;
}

// The main window's third menu "Messung" and the log window it opens. Owned by the main
// window; the client area, the status texts and the caption are not touched.
class TMessung : public QObject {
    Q_OBJECT

  public:
    // Adds the menu after "Grafik" to `window`'s menu bar.
    explicit TMessung(TGrundfenster& window);

    QMenu* Messungmenu = nullptr;
    // Enabled only while Calibrated (checked after every tick).
    QAction* LinieMessen = nullptr;
    QAction* MessprotokollItem = nullptr;
    QAction* ProfileExportieren = nullptr;

    // Measures the line nearest MouseX in both profiles: a row in the log, or the German
    // message of why not; opens the log either way.
    void LinieMessenClick();
    void MessprotokollClick();
    // Both profiles as CSV in a file the user names.
    void ProfileExportierenClick();

    // The log window, made on first use.
    TMessprotokoll& protokoll();
    // For other measuring commands: a row added to the log, or a message, shown in the log.
    // addRow is false when the log held that very measurement already (MeasurementLog::add).
    bool addRow(const measure::MeasuredLine& row);
    void report(const std::string& message);

  private:
    void followCalibration();

    TGrundfenster& window_;
    TMessprotokoll* protokoll_ = nullptr;
};

// The one menu of the running program, not owned here; null until the main window has it.
extern TMessung* Messung;
