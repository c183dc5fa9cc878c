#pragma once

#include <string>

namespace platform {

// The full path of the running executable.
std::string executablePath();

} // namespace platform
