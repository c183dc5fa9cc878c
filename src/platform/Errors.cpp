/*
 * Joins the marks and the name byte for byte, without escaping.
 */
#include "Errors.h"

namespace platform {

std::string quoted(const std::string& fileName) { return "\u201E" + fileName + "\u201C"; }

} // namespace platform
