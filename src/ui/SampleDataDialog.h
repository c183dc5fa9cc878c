#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// Offers, at start, to copy the installed sample spectra into a folder of the user's and to
// carry on there. The user may change the folder; "Ohne Beispieldaten" (or Esc) keeps the
// working folder.
class SampleDataDialog : public QDialog {
  public:
    SampleDataDialog(const std::string& workingFolder, const std::string& proposedFolder,
                     QWidget* parent = nullptr);

    // The folder in the line, as the file system's bytes.
    std::string chosenFolder() const;

    // Children owned by the dialog.
    QLineEdit* folderEdit = nullptr;
    QPushButton* chooseButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* skipButton = nullptr;

  private:
    QString proposedText() const;
    void chooseFolder();
    // A folder that holds the spectra already is used as it is; the button says so.
    void describeFolder();

    std::string proposedFolder_;
};

// Shows the dialog modally over `parent`; returns the folder chosen, or nothing when the user
// keeps the working folder.
std::optional<std::string> AskForSampleFolder(QWidget* parent, const std::string& workingFolder,
                                              const std::string& proposedFolder);

// Whether both spectra lie in `folder`.
bool HoldsSpectra(const std::string& folder);
