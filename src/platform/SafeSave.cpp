#include "SafeSave.h"

#include "Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

void saveFileSafely(const std::string& fileName, const QByteArray& contents) {
    QSaveFile file(QString::fromStdString(fileName));
    const std::string failed = "Die Datei " + quoted(fileName) + " konnte nicht gespeichert werden";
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
