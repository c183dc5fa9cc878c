#pragma once

#include "FileVersion.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Bitmap;

// Largest picture a BMP file may decode to, in pixels; bigger ones are refused, not allocated.
constexpr long long kMaxBmpPixels = 64LL * 1024 * 1024;

// Reads a BMP file. Raises InOutError when the file cannot be read and GraphicError when it is
// not a BMP picture the program can hold; both name the file.
// Refuses, before decoding, a picture that would take more than kMaxPictureBytes.
std::unique_ptr<Bitmap> loadBmp(const std::string& fileName);

// The part of a picture that lands on a surface, and where its top-left corner goes.
struct PicturePart {
    // As decoded; Canvas::drawPicture draws it.
    QImage picture;
    int x = 0;
    int y = 0;
};

// Reads only the part of a BMP picture that lands on a surface of the given size when the
// picture's top-left corner is placed where `placement` says for the picture's size. The
// whole picture is still decoded (the decoder can do no less) and checked as loadBmp checks
// it, but only that part is kept. Drawing the part at (x, y) gives the same pixels as drawing
// the whole picture at the placement. `readVersion`, when given, receives the version of the
// file as it was when opened (none when the file system could not say).
PicturePart loadVisibleBmp(const std::string& fileName, int surfaceWidth, int surfaceHeight,
                           const std::function<QPoint(QSize)>& placement,
                           std::optional<FileVersion>* readVersion = nullptr);

// Writes a BMP file: one bit per pixel for a monochrome bitmap, 24 bits for colour. The file
// is written beside its destination first and replaces an existing one only when complete, so
// a failed save leaves the old file as it was. Raises InOutError naming the file.
void saveBmp(const Bitmap& bitmap, const std::string& fileName);

} // namespace platform
