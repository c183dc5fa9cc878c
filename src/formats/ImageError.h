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

// The file name in German quotation marks, as every message of the program writes it.
std::string quotedName(const std::string& path);

} // namespace formats
