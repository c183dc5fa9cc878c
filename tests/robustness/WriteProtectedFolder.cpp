/*
 * The constructor records the permissions before it changes them, and the destructor undoes its
 * steps in reverse order.
 */
#include "WriteProtectedFolder.h"

WriteProtectedFolder::WriteProtectedFolder(const std::filesystem::path& folder)
    : folder_(folder), formerPermissions_(std::filesystem::status(folder).permissions()) {
    using std::filesystem::perms;
    std::filesystem::permissions(folder_,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
    override_.emplace();
}

WriteProtectedFolder::~WriteProtectedFolder() {
    override_.reset();
    // A destructor must not throw, so a failed restore is dropped.
    std::error_code ignored;
    std::filesystem::permissions(folder_, formerPermissions_, ignored);
}
