#pragma once

#include <string>

namespace platform {

// Whether the file can be opened for reading and is a regular file (or a link to one). The
// probe opens it read-only without waiting and closes it at once, so it neither creates nor
// changes anything, and never blocks on a named pipe; a folder, a pipe, a device or a socket
// is not a file.
bool canOpenForReading(const std::string& fileName);

} // namespace platform
