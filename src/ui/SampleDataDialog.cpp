#include "SampleDataDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool HoldsSpectra(const std::string& folder) {
    const QDir dir(QString::fromStdString(folder));
    return QFileInfo(dir.filePath(QStringLiteral("randlin1.pic"))).isFile() &&
           QFileInfo(dir.filePath(QStringLiteral("randlin2.pic"))).isFile();
}

SampleDataDialog::SampleDataDialog(const QString& workingFolder, const QString& proposedFolder,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Beispieldaten"));
    auto* layout = new QVBoxLayout(this);

    auto* message = new QLabel(
        QStringLiteral("Im Ordner \u201E%1\u201C liegen keine Spektren (randlin1.pic und "
                       "randlin2.pic).\n\n"
                       "Dem Programm liegen Beispielspektren bei. Sollen sie in den folgenden "
                       "Ordner kopiert werden? Das Programm arbeitet dann dort weiter, und "
                       "Strg+R beginnt die Auswertung.")
            .arg(QDir::toNativeSeparators(workingFolder)),
        this);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* folderRow = new QHBoxLayout;
    folderEdit = new QLineEdit(QDir::toNativeSeparators(proposedFolder), this);
    folderEdit->setMinimumWidth(folderEdit->fontMetrics().averageCharWidth() * 50);
    chooseButton = new QPushButton(QStringLiteral("\u00C4ndern \u2026"), this);
    chooseButton->setAutoDefault(false);
    folderRow->addWidget(folderEdit);
    folderRow->addWidget(chooseButton);
    layout->addLayout(folderRow);

    auto* buttons = new QDialogButtonBox(this);
    copyButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    skipButton =
        buttons->addButton(QStringLiteral("Ohne Beispieldaten"), QDialogButtonBox::RejectRole);
    copyButton->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chooseButton, &QPushButton::clicked, this, &SampleDataDialog::chooseFolder);
    connect(folderEdit, &QLineEdit::textChanged, this, &SampleDataDialog::describeFolder);
    describeFolder();
}

QString SampleDataDialog::chosenFolder() const {
    const QString folder = QDir::fromNativeSeparators(folderEdit->text().trimmed());
    // A shell's home abbreviation, which users type out of habit.
    if (folder == QStringLiteral("~") || folder.startsWith(QStringLiteral("~/"))) {
        return QDir::homePath() + folder.mid(1);
    }
    return folder;
}

void SampleDataDialog::chooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Ordner f\u00FCr die Beispieldaten"), chosenFolder());
    if (!folder.isEmpty()) {
        folderEdit->setText(QDir::toNativeSeparators(folder));
    }
}

void SampleDataDialog::describeFolder() {
    const QString folder = chosenFolder();
    copyButton->setEnabled(!folder.isEmpty());
    copyButton->setText(HoldsSpectra(folder.toStdString())
                            ? QStringLiteral("Dort weiterarbeiten")
                            : QStringLiteral("Kopieren und dort weiterarbeiten"));
}

std::optional<std::string> AskForSampleFolder(QWidget* parent, const std::string& workingFolder,
                                              const std::string& proposedFolder) {
    SampleDataDialog dialog(QString::fromStdString(workingFolder),
                            QString::fromStdString(proposedFolder), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenFolder().toStdString();
}
