#pragma once

#include "platform/OpenedFile.h"

#include <memory>
#include <string>

namespace formats {

class ImageSource;

enum class ImageFormat { Fits, Pic, Raster };

// The reader a spectrum image is for, told by its first bytes: FITS; a file named *.pic is
// PIC; anything else is left to Qt's image plugins (PNG, TIFF). Raises ImageError, naming the
// file, when it is missing or no regular file.
ImageFormat FormatOf(const std::string& path);

// The format as FormatOf tells it, with the file it was told from kept open for a FITS
// reader, so that the file is opened once for both.
struct CheckedImageFile {
    ImageFormat format = ImageFormat::Raster;
    platform::OpenedFile file; // for FITS the opened regular file, otherwise nothing
};
CheckedImageFile CheckImageFile(const std::string& path);

// Opens the image at `path` or raises ImageError naming the file.
using ImageOpener = std::unique_ptr<ImageSource> (*)(const std::string& path);

// An ImageOpener that reads PIC only and refuses every other format, for a program that carries
// neither CFITSIO nor Qt.
std::unique_ptr<ImageSource> OpenPicImage(const std::string& path);

} // namespace formats
