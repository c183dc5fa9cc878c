#pragma once

#include <QByteArray>

#include <string>

namespace platform {

// Writes `contents` to `fileName` so that the file holds either all of it or, on any failure,
// what it held before: the bytes go to a temporary file beside it that replaces the file only
// once everything is written. Raises InOutError with a German message naming the file, also
// before writing anything when the name leads to what is no plain file (a FIFO, a device) or is
// a link of another user in a shared sticky folder.
void saveFileSafely(const std::string& fileName, const QByteArray& contents);

// The check that saveFileSafely makes first, for other saves that replace a file through a
// temporary one: raises InOutError with `failed` (": reason" appended) when `fileName` leads to
// a FIFO or a device, or is a link of another user in a shared sticky folder.
void refuseUnsafeSaveTarget(const std::string& fileName, const std::string& failed);

} // namespace platform
