#include "FileProbe.h"

#include "RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool canOpenForReading(const std::string& fileName) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    const bool isFile = isRegularFile(descriptor);
    ::close(descriptor);
    return isFile;
}

} // namespace platform
