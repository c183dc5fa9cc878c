#pragma once

#include "LoweredOverride.h"

#include <filesystem>
#include <optional>

// Makes a folder read-only for this process while the object lives: its write permission is
// taken away and, for root, the right to override file permissions is lowered on this thread,
// so that the folder refuses new files as it would for any user. Both are given back at the
// end.
class WriteProtectedFolder {
  public:
    explicit WriteProtectedFolder(const std::filesystem::path& folder);
    ~WriteProtectedFolder();
    WriteProtectedFolder(const WriteProtectedFolder&) = delete;
    WriteProtectedFolder& operator=(const WriteProtectedFolder&) = delete;

  private:
    std::filesystem::path folder_;
    std::filesystem::perms formerPermissions_;
    std::optional<LoweredOverride> override_;
};
