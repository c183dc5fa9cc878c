#include "page_cache.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

void CacheAsReadFromDisk(const std::string& fileName) {
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    // Synced first, so that a file just written can be dropped at all.
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        std::fprintf(stderr, "cannot write %s\n", fileName.c_str());
        std::exit(1);
    }
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> page(4096);
    while (::read(descriptor, page.data(), page.size()) > 0) {
    }
    ::close(descriptor);
}
