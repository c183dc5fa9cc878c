/*
 * Puts two file panels side by side and passes their choices on together. A click on
 * UebernehmenBtn first brings both panels up to date with their path fields, then asks each for
 * its choice, and calls the accepter only when both have an image. The dialog closes as accepted
 * only if the accepter returns normally.
 */
#include "OpenSpectraDialog.h"

#include "SpectrumFilePanel.h"

#include "platform/ErrorDisplay.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

OpenSpectraDialog::OpenSpectraDialog(std::uint64_t mostColumns, Accepter accepter, QWidget* parent)
    : QDialog(parent), accepter_(std::move(accepter)) {
    setWindowTitle(QStringLiteral("Spektren \u00F6ffnen"));
    setModal(true);
    // The panels and buttons are children of the dialog, which deletes them.
    OstPanel = new SpectrumFilePanel(QStringLiteral("Ostrand (Bild 1)"),
                                     QStringLiteral("&Ostrand-Datei:"), mostColumns, this);
    WestPanel = new SpectrumFilePanel(QStringLiteral("Westrand (Bild 2)"),
                                      QStringLiteral("&Westrand-Datei:"), mostColumns, this);
    UebernehmenBtn = new QPushButton(QStringLiteral("\u00DC&bernehmen"), this);
    AbbrechenBtn = new QPushButton(QStringLiteral("Abbre&chen"), this);
    // Return in a path field takes that path; it must not accept the whole dialog.
    UebernehmenBtn->setAutoDefault(false);
    AbbrechenBtn->setAutoDefault(false);

    auto* panels = new QHBoxLayout;
    panels->addWidget(OstPanel);
    panels->addWidget(WestPanel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(UebernehmenBtn);
    buttons->addWidget(AbbrechenBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);

    connect(UebernehmenBtn, &QPushButton::clicked, this, [this] { UebernehmenBtnClick(); });
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void OpenSpectraDialog::UebernehmenBtnClick() {
    // Paths still only typed are opened first, so that the choices below belong to what the fields
    // show.
    OstPanel->takePathFromEdit();
    WestPanel->takePathFromEdit();
    const auto east = OstPanel->choice();
    const auto west = WestPanel->choice();
    if (!east || !west) {
        platform::showError(
            "Bitte f\u00FCr den Ostrand und den Westrand je ein lesbares Bild w\u00E4hlen.");
        return;
    }
    // Set only after accepter_ has returned: an exception skips the assignment and the dialog
    // stays open.
    bool accepted = false;
    platform::runHandler([&] {
        accepter_(*east, *west);
        accepted = true;
    });
    if (accepted) {
        accept();
    }
}
