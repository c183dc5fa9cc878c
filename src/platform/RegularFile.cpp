/*
 * Opens a path first and judges the resulting descriptor afterwards, so the type checked is that
 * of the file later read, even if the name changes meanwhile.
 */
#include "RegularFile.h"

#include "Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isRegularFile(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool readFullyAt(int descriptor, void* to, std::size_t count, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(to);
    while (count > 0) {
        const ssize_t got = ::pread(descriptor, bytes, count, static_cast<off_t>(offset));
        // A signal may interrupt the read before any byte arrives; nothing has moved, so the same
        // read is repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file: 100 bytes asked at offset 950 of a 1000-byte file give 50,
        // then 0, and false, with those 50 already in the buffer.
        if (got <= 0) {
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

int openWithoutWaiting(const std::string& fileName) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor >= 0) {
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    }
    return descriptor;
}

int openRegularFile(const std::string& fileName) {
    const int descriptor = openWithoutWaiting(fileName);
    if (descriptor < 0) {
        return -1;
    }
    if (!isRegularFile(descriptor)) {
        ::close(descriptor);
        throw InOutError("Die Datei " + quoted(fileName) +
                         " ist keine gew\u00F6hnliche Datei und wird nicht gelesen.");
    }
    return descriptor;
}

} // namespace platform
