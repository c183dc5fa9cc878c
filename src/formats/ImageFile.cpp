/*
 * Opens an image file and checks the resulting descriptor, throwing ImageError unless it is an
 * open regular file.
 */
#include "ImageFile.h"

#include "ImageError.h"

#include "platform/RegularFile.h"

namespace formats {

void RefuseUnreadableImageFile(const platform::OpenedFile& file, const std::string& path) {
    if (!file.isOpen()) {
        throw ImageError("Die Datei " + quotedName(path) + " l\u00E4sst sich nicht \u00F6ffnen.");
    }
    // Asked only after isOpen has passed, so that the descriptor belongs to an open file.
    if (!platform::isRegularFile(file.descriptor())) {
        throw ImageError("Die Datei " + quotedName(path) +
                         " ist keine gew\u00F6hnliche Datei und wird nicht gelesen.");
    }
}

platform::OpenedFile OpenImageFile(const std::string& path) {
    platform::OpenedFile file(platform::openWithoutWaiting(path));
    RefuseUnreadableImageFile(file, path);
    return file;
}

} // namespace formats
