/*
 * Asks for a folder and returns its name; nothing is copied here. The text of folderEdit is the
 * single source of the answer: chooseFolder writes into it, each change of it runs describeFolder,
 * which adapts the copy button, and chosenFolder turns it back into the file system's bytes.
 * AskForSampleFolder wraps all this in one modal call.
 */
#include "SampleDataDialog.h"

#include "platform/NoDialogSettings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

bool HoldsSpectra(const std::string& folder) {
    // On the name's bytes: a folder named in another encoding than UTF-8 is found as well.
    std::error_code error;
    const std::filesystem::path path(folder);
    // With the error argument a missing or unreadable folder counts as holding no spectra instead
    // of raising an exception.
    return std::filesystem::is_regular_file(path / "randlin1.pic", error) &&
           std::filesystem::is_regular_file(path / "randlin2.pic", error);
}

SampleDataDialog::SampleDataDialog(const std::string& workingFolder,
                                   const std::string& proposedFolder, QWidget* parent)
    : QDialog(parent), proposedFolder_(proposedFolder) {
    setWindowTitle(QStringLiteral("Beispieldaten"));
    auto* layout = new QVBoxLayout(this);

    auto* message = new QLabel(
        QStringLiteral("Im Ordner \u201E%1\u201C liegen keine Spektren (randlin1.pic und "
                       "randlin2.pic).\n\n"
                       "Dem Programm liegen Beispielspektren bei. Sollen sie in den folgenden "
                       "Ordner kopiert werden? Das Programm arbeitet dann dort weiter, und "
                       "Strg+R beginnt die Auswertung.")
            .arg(QDir::toNativeSeparators(QString::fromStdString(workingFolder))),
        this);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* folderRow = new QHBoxLayout;
    folderEdit = new QLineEdit(proposedText(), this);
    folderEdit->setMinimumWidth(folderEdit->fontMetrics().averageCharWidth() * 50);
    chooseButton = new QPushButton(QStringLiteral("\u00C4ndern \u2026"), this);
    // Otherwise Return could open the folder choice instead of pressing copyButton, the default
    // button.
    chooseButton->setAutoDefault(false);
    folderRow->addWidget(folderEdit);
    folderRow->addWidget(chooseButton);
    layout->addLayout(folderRow);

    auto* buttons = new QDialogButtonBox(this);
    // Created without a caption, since describeFolder sets it.
    copyButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    skipButton =
        buttons->addButton(QStringLiteral("Ohne Beispieldaten"), QDialogButtonBox::RejectRole);
    copyButton->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chooseButton, &QPushButton::clicked, this, &SampleDataDialog::chooseFolder);
    connect(folderEdit, &QLineEdit::textChanged, this, &SampleDataDialog::describeFolder);
    // The field was filled before textChanged was connected, so the first description has to be
    // asked for here.
    describeFolder();
}

// Used both to fill the field and to recognise the untouched proposal in chosenFolder; the two
// must convert alike, or the proposal's own bytes would be lost.
QString SampleDataDialog::proposedText() const {
    return QDir::toNativeSeparators(QString::fromStdString(proposedFolder_));
}

std::string SampleDataDialog::chosenFolder() const {
    // A name that is not UTF-8 shows with replacement characters and would not survive the way
    // back; while the proposal stands as it is, its own bytes are the answer.
    if (folderEdit->text() == proposedText()) {
        return proposedFolder_;
    }
    // Blanks around a typed name are dropped, so a field of blanks gives an empty name.
    const QString folder = QDir::fromNativeSeparators(folderEdit->text().trimmed());
    // A shell's home abbreviation, which users type out of habit.
    if (folder == QStringLiteral("~") || folder.startsWith(QStringLiteral("~/"))) {
        // Only the "~" is cut off: "~/spektren" becomes the home path followed by "/spektren". A
        // name such as "~abc" does not get here and stays as typed.
        return QFile::encodeName(QDir::homePath() + folder.mid(1)).toStdString();
    }
    return QFile::encodeName(folder).toStdString();
}

void SampleDataDialog::chooseFolder() {
    QString folder;
    {
        // The inner block ends this object's life as soon as the folder dialog has closed.
        const platform::NoDialogSettings noSettings;
        folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Ordner f\u00FCr die Beispieldaten"),
            QFile::decodeName(QByteArray::fromStdString(chosenFolder())));
    }
    // Cancelling gives an empty string, and the line keeps its text. A new text runs
    // describeFolder through textChanged.
    if (!folder.isEmpty()) {
        folderEdit->setText(QDir::toNativeSeparators(folder));
    }
}

void SampleDataDialog::describeFolder() {
    const std::string folder = chosenFolder();
    // Without a name there is nothing to accept. The folder itself need not exist yet; it then
    // counts as one to copy into.
    copyButton->setEnabled(!folder.empty());
    copyButton->setText(HoldsSpectra(folder) ? QStringLiteral("Dort weiterarbeiten")
                                             : QStringLiteral("Kopieren und dort weiterarbeiten"));
}

std::optional<std::string> AskForSampleFolder(QWidget* parent, const std::string& workingFolder,
                                              const std::string& proposedFolder) {
    SampleDataDialog dialog(workingFolder, proposedFolder, parent);
    // The button "Ohne Beispieldaten", Esc and closing the window all end as a rejection.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenFolder();
}
