#pragma once

#include <string>
#include <vector>

namespace formats {

class ImageSource;

// What the user should know about how an image is taken: the reader's notes and, when the
// header gives one, its wavelength axis, which is shown for information only.
std::vector<std::string> NotesForUser(const ImageSource& image);

} // namespace formats
