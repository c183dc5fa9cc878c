#include "SafeSave.h"

#include "Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Why the file may not be replaced by a new one, or empty when it may. The temporary file
// replaces what the name leads to, and QSaveFile follows a link at the name itself: so a FIFO
// or a device (for root: /dev/null) would become a plain file, and a link that another user
// planted in a shared folder such as /tmp would lead the save onto one of the user's own files,
// which the kernel refuses to follow there (fs.protected_symlinks) but QSaveFile never asks it.
std::string unsafeTarget(const std::string& fileName) {
    struct stat link {};
    if (lstat(fileName.c_str(), &link) != 0) {
        return {};
    }
    if (S_ISLNK(link.st_mode)) {
        struct stat folder {};
        const std::string folderName =
            QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString();
        const bool shared = stat(folderName.c_str(), &folder) == 0 &&
                            (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
        if (shared && link.st_uid != geteuid() && link.st_uid != folder.st_uid) {
            return "Sie ist eine Verkn\u00FCpfung eines anderen Benutzers in einem gemeinsamen "
                   "Ordner.";
        }
    }
    struct stat target {};
    if (stat(fileName.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
        !S_ISDIR(target.st_mode)) {
        return "Sie ist keine gew\u00F6hnliche Datei.";
    }
    return {};
}

} // namespace

void refuseUnsafeSaveTarget(const std::string& fileName, const std::string& failed) {
    if (const std::string reason = unsafeTarget(fileName); !reason.empty()) {
        throw InOutError(failed + ": " + reason);
    }
}

void saveFileSafely(const std::string& fileName, const QByteArray& contents) {
    const std::string failed = "Die Datei " + quoted(fileName) + " konnte nicht gespeichert werden";
    refuseUnsafeSaveTarget(fileName, failed);
    QSaveFile file(QString::fromStdString(fileName));
    // Qt's own reasons are English; the user is told in German what can be told for sure.
    // Unbuffered, so that a write the disk refuses part-way fails here: through the buffer, a
    // short write at commit time left a truncated file that commit() took as saved.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QDir folder = QFileInfo(file.fileName()).absoluteDir();
        if (!folder.exists()) {
            throw InOutError(failed + ": Den Ordner " +
                             quoted(QDir::toNativeSeparators(folder.path()).toStdString()) +
                             " gibt es nicht.");
        }
        throw InOutError(failed + ": Sie l\u00E4sst sich dort nicht anlegen.");
    }
    if (file.write(contents) != contents.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw InOutError(failed + ": Beim Schreiben ist ein Fehler aufgetreten.");
    }
    if (!file.commit()) {
        throw InOutError(failed + ": Beim Schreiben ist ein Fehler aufgetreten.");
    }
}

} // namespace platform
