/*
 * Sets a path unchanged between low and high German quotation marks.
 */
#include "ImageError.h"

namespace formats {

std::string quotedName(const std::string& path) {
    return "\u201E" + path + "\u201C";
}

} // namespace formats
