#pragma once

#include <memory>
#include <string>

namespace platform {

class Bitmap;

// Largest picture a BMP file may decode to, in pixels; bigger ones are refused, not allocated.
constexpr long long kMaxBmpPixels = 64LL * 1024 * 1024;

// Reads a BMP file. Raises InOutError when the file cannot be read and GraphicError when it is
// not a BMP picture the program can hold; both name the file.
std::unique_ptr<Bitmap> loadBmp(const std::string& fileName);

// Writes a BMP file: one bit per pixel for a monochrome bitmap, 24 bits for colour. The file
// is written beside its destination first and replaces an existing one only when complete, so
// a failed save leaves the old file as it was. Raises InOutError naming the file.
void saveBmp(const Bitmap& bitmap, const std::string& fileName);

} // namespace platform
