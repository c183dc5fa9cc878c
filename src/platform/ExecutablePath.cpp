/*
 * Resolves the running program's file through Linux's /proc link.
 */
#include "ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string executablePath() {
    std::error_code error;
    // With `error` passed, a failed read yields an empty result, not an exception.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace platform
