/*
 * Derives the data folders from the executable's path by text alone, without looking at the disk.
 */
#include "InstalledData.h"

#include <filesystem>

namespace platform {

std::string installedDataFolder(const std::string& executablePath) {
    const std::filesystem::path executable(executablePath);
    // From /opt/x/bin/spektrum the steps are /opt/x/bin, /opt/x, then /opt/x/share/spektrum.
    return (executable.parent_path().parent_path() / "share" / "spektrum").string();
}

std::string installedSampleFolder(const std::string& executablePath) {
    return (std::filesystem::path(installedDataFolder(executablePath)) / "beispiel").string();
}

} // namespace platform
