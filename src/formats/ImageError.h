#pragma once

#include <stdexcept>
#include <string>

namespace formats {

// A file that cannot be taken as a spectrum image; the text is German, names the file and is
// meant for the user.
class ImageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A library that a reader needs cannot be loaded: no fault of the file's, and the same for every
// file of its format.
class ReaderLibraryError : public ImageError {
  public:
    using ImageError::ImageError;
};

// The file name in German quotation marks, as every message of the program writes it.
std::string quotedName(const std::string& path);

} // namespace formats
