#pragma once

#include <string>

namespace platform {

// Whether the file can be opened for reading. The probe opens it read-only and closes it at
// once, so it neither creates nor changes anything; a folder, a named pipe and a socket are
// not files (a pipe would hold its reader until someone writes).
bool canOpenForReading(const std::string& fileName);

} // namespace platform
