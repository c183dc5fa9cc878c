#pragma once

#include <string>

namespace platform {

// Whether the file can be opened for reading. The probe opens it read-only and closes it at
// once, so it neither creates nor changes anything. Only a regular file (or a link to one)
// counts: a folder, a FIFO (which would block the reader) and a device (which would be read
// without end) do not, and the probe does not wait on a FIFO.
bool canOpenForReading(const std::string& fileName);

} // namespace platform
