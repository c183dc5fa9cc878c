#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Opens a file read-only and close-on-exec without waiting on a named pipe for a writer (or on
// a device); reads on the descriptor then wait as usual. Returns the descriptor, which the
// caller closes, or -1 with errno set.
int openWithoutWaiting(const std::string& fileName);

// Opens a file for reading without waiting on a named pipe or a device, and keeps it only when
// it is a regular file (or a link to one). Returns the descriptor, which the caller closes, or
// -1 with errno set when the file cannot be opened at all. Raises InOutError naming the file
// when it is something else, a pipe, a device, a socket or a folder.
int openRegularFile(const std::string& fileName);

// Whether the opened descriptor is a regular file.
bool isRegularFile(int descriptor);

// Reads `count` bytes at `offset` of the file into `to`, in as many reads as it takes and
// without moving the descriptor's own position; false when the file ends before or a read fails.
bool readFullyAt(int descriptor, void* to, std::size_t count, std::uint64_t offset);

} // namespace platform
