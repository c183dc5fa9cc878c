#pragma once

#include <string>

namespace platform {

// The process's working folder, as the file system's bytes, however long its path; empty when
// it cannot be told (it was removed, or a folder above it may not be searched).
std::string workingFolder();

} // namespace platform
