#pragma once

#include <QObject>

class QAction;
class TGrundfenster;
class TMessung;

// "Messung → Automatisch auswerten": both Fe lines measured in the evaluated profiles without a
// click, as if the user had calibrated on the O2 lines and measured each Fe line; the rows go
// into the log. The calibration clicks and the status bar stay the user's. Owned by the main
// window.
class TAutomatischeAuswertung : public QObject {
    Q_OBJECT

  public:
    // Adds the command to `messung`'s menu, after "Linie messen".
    TAutomatischeAuswertung(TGrundfenster& window, TMessung& messung);

    // Enabled once a Start has plotted the profiles (checked after every tick).
    QAction* AutomatischAuswerten = nullptr;

    // Adds a row per Fe line measured and says in the log which spectrum is mirrored and which
    // line was left out, or why nothing could be measured.
    void AutomatischAuswertenClick();

  private:
    void followEvaluation();

    TMessung& messung_;
};
