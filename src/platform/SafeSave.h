#pragma once

#include <QByteArray>

#include <string>

namespace platform {

// Writes `contents` to `fileName` so that the file holds either all of it or, on any failure,
// what it held before: the bytes go to a temporary file beside it that replaces the file only
// once everything is written. Raises InOutError with a German message naming the file.
void saveFileSafely(const std::string& fileName, const QByteArray& contents);

} // namespace platform
