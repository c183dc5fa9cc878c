/*
 * Asks getcwd with a buffer that doubles while the path does not fit, then cuts it at the
 * terminating zero.
 */
#include "WorkingFolder.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

std::string workingFolder() {
    std::string folder(4096, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

} // namespace platform
