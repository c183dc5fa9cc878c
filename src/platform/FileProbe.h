#pragma once

#include <string>

namespace platform {

// Whether the file can be opened for reading. The probe opens it read-only and closes it at
// once, so it neither creates nor changes anything; a folder is not a file.
bool canOpenForReading(const std::string& fileName);

} // namespace platform
