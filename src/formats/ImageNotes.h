#pragma once

#include <optional>
#include <string>
#include <vector>

namespace formats {

class ImageSource;

// What the user should know about how an image is taken: the reader's notes and, when the
// header gives one, its wavelength axis, which is shown for information only.
std::vector<std::string> NotesForUser(const ImageSource& image);

// The header's wavelength axis as a German sentence naming the file, if it gives one.
std::optional<std::string> DescribeWavelengthAxis(const ImageSource& image);

} // namespace formats
