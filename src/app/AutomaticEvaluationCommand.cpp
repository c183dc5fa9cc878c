/*
 * Adds a menu command that evaluates both plotted profiles in one go and hands the rows to the
 * log. Whether it can be chosen follows EvaluationDone on the window's ticks. A click goes through
 * the window's runCommand; unread spectra or a failed evaluation end it with a report, otherwise
 * the rows are added first and the remarks about them reported afterwards as one text.
 */
#include "AutomaticEvaluationCommand.h"

#include "Evaluation.h"
#include "Measurement.h"
#include "MeasurementCommands.h"

#include "measure/AutomaticEvaluation.h"
#include "ui/Grundfenster.h"

#include <QAction>
#include <QMenu>

#include <string>

TAutomatischeAuswertung::TAutomatischeAuswertung(TGrundfenster& window, TMessung& messung)
    : QObject(&window), messung_(messung) {
    AutomatischAuswerten =
        new QAction(QStringLiteral("Automatisch auswerten"), messung.Messungmenu);
    messung.Messungmenu->insertAction(messung.MessprotokollItem, AutomatischAuswerten);
    connect(AutomatischAuswerten, &QAction::triggered, this,
            [this, &window] { window.runCommand([this] { AutomatischAuswertenClick(); }); });
    connect(&window, &TGrundfenster::ticked, this, &TAutomatischeAuswertung::followEvaluation);
    // Called once directly, so that the state is right before the first tick.
    followEvaluation();
}

void TAutomatischeAuswertung::followEvaluation() {
    AutomatischAuswerten->setEnabled(EvaluationDone);
}

void TAutomatischeAuswertung::AutomatischAuswertenClick() {
    // The action's state is only as fresh as the last tick, so the flag is asked again.
    if (!EvaluationDone) {
        return;
    }
    if (!UnreadSpectraOfLastRun().empty()) {
        messung_.report(UnreadSpectraOfLastRun());
        return;
    }
    const measure::AutomaticEvaluation evaluation = measure::evaluateAutomatically(
        EastColumns(), WestColumns(), EastSpectrumName(), WestSpectrumName());
    if (!evaluation.ok()) {
        messung_.report(evaluation.failure);
        return;
    }
    bool repeated = false;
    for (const measure::MeasuredLine& row : evaluation.rows) {
        // addRow stands on the left so that it runs for each row; with the flag in front, the
        // first repeated row would keep the later ones out of the log.
        repeated = !messung_.addRow(row) || repeated;
    }
    std::string notes;
    // Puts one space between sentences but none before the first: "A." and "B." become "A. B.".
    const auto note = [&notes](const std::string& sentence) {
        notes += notes.empty() ? sentence : " " + sentence;
    };
    if (repeated) {
        note("Diese Auswertung steht mit denselben Werten schon im Messprotokoll; sie z\u00E4hlt "
             "nur einmal.");
    }
    if (evaluation.eastMirrored) {
        note(measure::mirroredMessage(EastSpectrumName()));
    }
    if (evaluation.westMirrored) {
        note(measure::mirroredMessage(WestSpectrumName()));
    }
    for (const std::string& skipped : evaluation.skippedLines) {
        note(skipped);
    }
    if (!notes.empty()) {
        messung_.report(notes);
    }
}
