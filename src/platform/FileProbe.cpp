/*
 * Opens the name, then asks the open descriptor for the file's kind, so both answers concern the
 * same file.
 */
#include "FileProbe.h"

#include "RegularFile.h"

#include <unistd.h>

namespace platform {

bool canOpenForReading(const std::string& fileName) {
    const int descriptor = openWithoutWaiting(fileName);
    if (descriptor < 0) {
        return false;
    }
    const bool isFile = isRegularFile(descriptor);
    ::close(descriptor);
    return isFile;
}

} // namespace platform
