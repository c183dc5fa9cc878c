#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
namespace measure {
class MeasurementLog;
}

// The window "Messprotokoll": one table row per measured line, the weighted mean speed with
// its agreement and the figures derived from it, and the last message of a measurement that
// failed. A top-level window of its own, owned by the main window.
class TMessprotokoll : public QWidget {
    Q_OBJECT

  public:
    // Shows `log`, which must outlive the window.
    TMessprotokoll(measure::MeasurementLog& log, QWidget* owner);

    QTableWidget* Tabelle = nullptr;
    QLabel* Ergebnis = nullptr;
    QLabel* Meldung = nullptr;
    QPushButton* ZeileLoeschen = nullptr;
    QPushButton* AllesLoeschen = nullptr;
    QPushButton* Kopieren = nullptr;
    QPushButton* Speichern = nullptr;

    // Shows the log's rows and figures afresh and empties the message.
    void refresh();
    // Shows `message` (German) under the table; the rows stay as they are.
    void showMessage(const std::string& message);
    // Shows, raises and activates the window.
    void present();
    // Shows and raises the window without taking the keyboard from the window that has it.
    void showBeside();

    void ZeileLoeschenClick();
    void AllesLoeschenClick();
    // The log as tab-separated text on the clipboard.
    void KopierenClick();
    // The log as CSV in a file the user names; raises platform::InOutError on failure.
    void SpeichernClick();
    // SpeichernClick's save: true once written, which marks the log saved; false when the
    // user cancelled the file dialog.
    bool save();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fillSummary();
    // Puts the window at the bottom right of the screen before it is first shown.
    void placeOnce();

    measure::MeasurementLog& log_;
    bool placed_ = false;
};
