#pragma once

#include "platform/OpenedFile.h"

#include <string>

namespace formats {

// Raises ImageError naming the file when `file`, opened from `path`, is not open or is no
// regular file (a named pipe, a device, a folder): what every reader refuses before it reads.
void RefuseUnreadableImageFile(const platform::OpenedFile& file, const std::string& path);

// Opens `path` for reading without waiting on a named pipe for a writer, then refuses it as
// RefuseUnreadableImageFile does: checked on what was opened, since the name may have been
// swapped for a pipe or a link to a device since the format was told by it.
platform::OpenedFile OpenImageFile(const std::string& path);

} // namespace formats
