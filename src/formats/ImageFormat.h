#pragma once

#include <memory>
#include <string>

namespace formats {

class ImageSource;

enum class ImageFormat { Fits, Pic, Raster };

// The reader a spectrum image is for, told by its first bytes: FITS; a file named *.pic is
// PIC; anything else is left to Qt's image plugins (PNG, TIFF). Raises ImageError, naming the
// file, when it is missing or no regular file.
ImageFormat FormatOf(const std::string& path);

// Opens the image at `path` or raises ImageError naming the file.
using ImageOpener = std::unique_ptr<ImageSource> (*)(const std::string& path);

// An ImageOpener that reads PIC only and refuses every other format, for a program that carries
// neither CFITSIO nor Qt.
std::unique_ptr<ImageSource> OpenPicImage(const std::string& path);

} // namespace formats
