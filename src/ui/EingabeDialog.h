#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The string input dialog. Opened modally, it returns QDialog::Accepted (1) when OKBtn is
// pressed, and the entered string is then Edit's text. It is left only through OKBtn or
// EscBtn, which ends the whole program; the window frame offers no way to close it.
class TEingabeDialog : public QDialog {
  public:
    explicit TEingabeDialog(QWidget* parent = nullptr);

    // Children owned by the dialog.
    QLabel* Label1 = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* EscBtn = nullptr;

    // Each activation: focus to Edit with its whole text selected, so the first key replaces it.
    void Naechster();
    // Ends the program, once platform::userMayEnd agrees, without returning to the dialog or
    // the main window's loop.
    void EscBtnClick();

    void setVisible(bool visible) override;
    // Esc lands here: it presses EscBtn instead of closing the dialog.
    void reject() override;

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void centreOnScreen();
    void keepCentredWhileOpening();
    QMargins frameMargins() const;
    QRect centredGeometry() const;
    bool isCentred() const;

    // Looks left, every 10 ms, at whether the frame of the dialog just opened is centred.
    int centringLooksLeft_ = 0;
};

// The one input dialog, made by the program start right after the main window and kept for
// the whole run so that Edit keeps its text between openings. Not owned here.
extern TEingabeDialog* EingabeDialog;
