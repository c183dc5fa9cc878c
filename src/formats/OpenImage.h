#pragma once

#include "ImageSource.h"

#include <memory>
#include <string>

namespace formats {

// Opens a spectrum image of any supported format, told by its first bytes: FITS, PNG, TIFF;
// a file named *.pic is read as PIC; anything else is tried with Qt's image plugins. Raises
// ImageError, naming the file, when it is missing or not an image the program can read.
std::unique_ptr<ImageSource> OpenImage(const std::string& path);

} // namespace formats
