#pragma once

#include <string>

namespace platform {

// The folder where an installed program finds its data: share/spektrum beside the folder of
// the executable, so /usr/bin/spektrum reads /usr/share/spektrum and a program installed under
// a prefix reads that prefix's share folder.
std::string installedDataFolder(const std::string& executablePath);

// The sample spectra and background picture installed in the data folder.
std::string installedSampleFolder(const std::string& executablePath);

} // namespace platform
