#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// What the file system says about a file's contents. Any write changes the change time
// (ctime, which no program can set back), and a file put in another's place has another
// inode, so two equal versions mean the same bytes.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileVersion& other) const;
};

// The version of the file a name leads to, or none when it cannot be looked up.
std::optional<FileVersion> versionOf(const std::string& fileName);
// The version of an open file, or none.
std::optional<FileVersion> versionOf(int descriptor);

} // namespace platform
