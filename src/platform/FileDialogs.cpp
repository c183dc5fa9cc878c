#include "FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

// Qt's file dialog keeps its history in the user's settings ("QtProject.conf") when it closes.
// The program keeps no settings, so while a dialog lives they are sent below /dev/null, where
// no file can be made, by root neither: the dialog starts from its defaults and its history is
// dropped. A scratch folder instead would stay behind whenever the program ends while a
// dialog is open.
class NoSettings {
  public:
    NoSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null"));
    }
    ~NoSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    NoSettings(const NoSettings&) = delete;
    NoSettings& operator=(const NoSettings&) = delete;
};

// Qt's own dialogs rather than the desktop's, so that they look the same everywhere and can be
// driven by key events.
std::optional<std::string> askWithQtDialog(const FileDialogRequest& request) {
    const NoSettings noSettings;
    const bool saving = request.kind == FileDialogRequest::Kind::Save;
    const bool table = request.type == FileType::Csv;
    QString title = QString::fromStdString(request.title);
    if (title.isEmpty()) {
        title = saving ? QStringLiteral("Grafik speichern") : QStringLiteral("Grafik laden");
    }
    QFileDialog dialog(QApplication::activeWindow(), title, QDir::currentPath(),
                       table ? QStringLiteral("CSV-Tabellen (*.csv *.CSV)")
                             : QStringLiteral("Bitmap-Dateien (*.BMP *.bmp)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(table ? QStringLiteral("csv") : QStringLiteral("BMP"));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.proposedName.empty()) {
        dialog.selectFile(QString::fromStdString(request.proposedName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

FileDialogAnswerer& currentAnswerer() {
    static FileDialogAnswerer answerer = askWithQtDialog;
    return answerer;
}

std::optional<std::string> ask(FileDialogRequest request) {
    return currentAnswerer()(request);
}

} // namespace

std::optional<std::string> askSaveFileName(const std::string& proposedName, FileType type,
                                           const std::string& title) {
    return ask({FileDialogRequest::Kind::Save, proposedName, type, title});
}

std::optional<std::string> askOpenFileName(const std::string& proposedName) {
    return ask({FileDialogRequest::Kind::Open, proposedName, FileType::Bitmap, {}});
}

void setFileDialogAnswerer(FileDialogAnswerer answerer) {
    currentAnswerer() = answerer ? std::move(answerer) : askWithQtDialog;
}

} // namespace platform
