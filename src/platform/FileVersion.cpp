/*
 * Builds a FileVersion from what stat or fstat reports and compares two of them field by field.
 * Both lookups go through versionFrom, so a version taken by name can be compared with one taken
 * from an open descriptor.
 */
#include "FileVersion.h"

#include <sys/stat.h>

namespace platform {

namespace {

bool sameTime(const timespec& one, const timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

FileVersion versionFrom(const struct stat& status) {
    // The values must follow the member order of FileVersion; the two times share a type, so the
    // compiler would not notice a swap.
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

} // namespace

bool FileVersion::operator==(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

std::optional<FileVersion> versionOf(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return versionFrom(status);
}

std::optional<FileVersion> versionOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return versionFrom(status);
}

} // namespace platform
