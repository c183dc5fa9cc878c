/*
 * Mounts a tmpfs of kBytes over a folder for the object's lifetime; if the mount fails, failure_
 * keeps the reason and the destructor unmounts nothing.
 */
#include "TinyDisk.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

TinyDisk::TinyDisk(const std::string& folder) : folder_(folder) {
    const std::string options = "size=" + std::to_string(kBytes) + ",mode=0755";
    mounted_ =
        ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) {
        failure_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
    }
}

TinyDisk::~TinyDisk() {
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
}
