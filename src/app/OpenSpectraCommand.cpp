/*
 * Adds a Ctrl+O menu item that runs a modal dialog, whose callback chooses the image pair and
 * keeps the notes until the dialog is accepted.
 */
#include "OpenSpectraCommand.h"

#include "ChosenSpectra.h"

#include "ui/Grundfenster.h"
#include "ui/OpenSpectraDialog.h"
#include "ui/SpectrumFilePanel.h"

#include <QAction>
#include <QMenu>

void SpektrenOeffnenClick(TGrundfenster& window) {
    // Declared before the dialog, whose callback writes to it by reference, so it outlives that
    // callback.
    ChoiceNotes notes;
    OpenSpectraDialog dialog(
        MaxColumns,
        [&notes](const formats::ImageChoice& east, const formats::ImageChoice& west) {
            notes = ChooseSpectra(SpectrumChoice{east, west});
        },
        &window);
    if (ChosenSpectra) {
        dialog.OstPanel->setChoice(ChosenSpectra->east);
        dialog.WestPanel->setChoice(ChosenSpectra->west);
    }
    if (dialog.exec() == QDialog::Accepted) {
        ShowChoiceNotes(notes);
    }
}

QAction* InstallOpenSpectraCommand(TGrundfenster& window) {
    auto* item = new QAction(QStringLiteral("Spektren \u00F6ffnen\u2026"), window.GrafikmenuTitel);
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    window.GrafikmenuTitel->insertAction(window.Information, item);
    // With the window as context object, Qt drops the connection when the window is destroyed,
    // before the captured reference could dangle.
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.runCommand([&window] { SpektrenOeffnenClick(window); }); });
    return item;
}
