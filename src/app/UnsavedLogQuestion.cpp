/*
 * Puts a modal question with three buttons and turns the clicked one into a choice by comparing
 * pointers.
 */
#include "UnsavedLogQuestion.h"

#include <QMessageBox>
#include <QPushButton>

UnsavedLogChoice askAboutUnsavedLog(QWidget* owner) {
    QMessageBox question(QMessageBox::Question, QStringLiteral("Messprotokoll"),
                         QStringLiteral("Das Messprotokoll enth\u00E4lt Messungen, die nicht "
                                        "gespeichert sind."),
                         QMessageBox::NoButton, owner);
    question.setObjectName(QStringLiteral("UnsavedLogQuestion"));
    QPushButton* save =
        question.addButton(QStringLiteral("Speichern\u2026"), QMessageBox::AcceptRole);
    QPushButton* end =
        question.addButton(QStringLiteral("Beenden ohne Speichern"), QMessageBox::DestructiveRole);
    QPushButton* cancel = question.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    question.setDefaultButton(save);
    question.setEscapeButton(cancel);
    // The result of exec() is ignored because for custom buttons it is an opaque value;
    // clickedButton() tells them apart.
    question.exec();
    if (question.clickedButton() == save) {
        return UnsavedLogChoice::Save;
    }
    if (question.clickedButton() == end) {
        return UnsavedLogChoice::EndWithoutSaving;
    }
    // Cancel is the fallback: anything but the two buttons tested above ends here, so unsaved rows
    // are given up only on an explicit click.
    return UnsavedLogChoice::Cancel;
}
