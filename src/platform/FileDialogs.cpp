#include "FileDialogs.h"

#include "Errors.h"
#include "NoDialogSettings.h"
#include "NoticeDisplay.h"
#include "WorkingFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include <cstdlib>
#include <sys/stat.h>
#include <utility>

namespace platform {

namespace {

// The dialog starts in the folder of the proposed name, or in the working folder.
std::string startFolder(const std::string& proposedName) {
    const auto separator = proposedName.find_last_of('/');
    if (separator == std::string::npos) {
        const std::string folder = workingFolder();
        return folder.empty() ? "." : folder;
    }
    return separator == 0 ? "/" : proposedName.substr(0, separator);
}

// Qt's dialog holds names as text: a name that is no valid text in the file system's encoding
// cannot be given to it.
bool showable(const std::string& bytes) {
    const QByteArray name = QByteArray::fromStdString(bytes);
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString shown(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// A HOME that is no folder would not be where the dialog starts: Qt opens its parent, or the
// working folder when that is missing too.
std::string homeOrRoot() {
    const char* home = std::getenv("HOME");
    struct stat status {};
    const bool folder = home != nullptr && ::stat(home, &status) == 0 && S_ISDIR(status.st_mode);
    return folder && home[0] == '/' && showable(home) ? std::string(home) : "/";
}

std::string withoutFolder(const std::string& fileName) {
    const auto separator = fileName.find_last_of('/');
    return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

// The folder the dialog starts in and the name it proposes there. A folder whose name the
// dialog cannot show would be shown as another folder (its parent, in fact), and a save would
// land there unseen; the dialog starts in the home folder instead, and the user is told.
std::pair<QString, QString> startingPlace(const std::string& proposedName) {
    const std::string folder = startFolder(proposedName);
    if (showable(folder) && showable(proposedName)) {
        return {shown(folder), shown(proposedName)};
    }
    const std::string home = homeOrRoot();
    showNotice("Der Ordner " + quoted(shown(folder).toStdString()) +
               " hat einen Namen, den das Dateiauswahlfenster nicht darstellen kann (er ist "
               "kein g\u00FCltiger UTF-8-Text). Es beginnt deshalb im Ordner " +
               quoted(home) + ".");
    const std::string name = withoutFolder(proposedName);
    return {shown(home), showable(name) ? shown(name) : QString()};
}

// Qt's own dialogs rather than the desktop's, so that they look the same everywhere and can be
// driven by key events.
std::optional<std::string> askWithQtDialog(const FileDialogRequest& request) {
    const NoDialogSettings noSettings;
    const bool saving = request.kind == FileDialogRequest::Kind::Save;
    const bool table = request.type == FileType::Csv;
    QString title = QString::fromStdString(request.title);
    if (title.isEmpty()) {
        title = saving ? QStringLiteral("Grafik speichern") : QStringLiteral("Grafik laden");
    }
    const auto [folder, proposedName] = startingPlace(request.proposedName);
    QFileDialog dialog(QApplication::activeWindow(), title, folder,
                       table ? QStringLiteral("CSV-Tabellen (*.csv *.CSV)")
                             : QStringLiteral("Bitmap-Dateien (*.BMP *.bmp)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(table ? QStringLiteral("csv") : QStringLiteral("BMP"));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!proposedName.isEmpty()) {
        dialog.selectFile(proposedName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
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
