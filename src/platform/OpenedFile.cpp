/*
 * Closes an owned descriptor once, however often it is moved between objects.
 */
#include "OpenedFile.h"

#include <unistd.h>
#include <utility>

namespace platform {

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        // The source becomes -1, so its destructor closes nothing.
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

OpenedFile::~OpenedFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

} // namespace platform
