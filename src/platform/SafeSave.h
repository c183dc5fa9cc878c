#pragma once

#include <QByteArray>

#include <string>

namespace platform {

// Writes `contents` as the file `fileName` (the file system's bytes), every save of the program
// by the same rules:
// - The contents go to a new file beside the destination first, which replaces the destination
//   only once it is complete, so a failed save leaves the old file as it was. A replaced file
//   keeps its permission bits (and, where the rights allow, its owner).
// - Where the folder forbids that new file but the destination exists and may be written, the
//   destination is written in place instead, its room reserved first.
// - A symbolic link to a regular file is written through. A link in a sticky folder that
//   everybody may write (such as /tmp) is followed only when it belongs to the user or to the
//   folder's owner, as the kernel does for opens with protected symlinks.
// - A folder, device, named pipe or socket is never replaced.
// Raises InOutError naming the file, in German, when the file cannot be saved.
void saveFileSafely(const std::string& fileName, const QByteArray& contents);

} // namespace platform
