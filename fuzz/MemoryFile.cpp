/*
 * Each MemoryFile owns one memfd from construction to destruction, and assign refills that same
 * file, so name() stays valid across inputs.
 */
#include "MemoryFile.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile() : descriptor_(::memfd_create("spektrum-fuzz", MFD_CLOEXEC)) {
    if (descriptor_ < 0) {
        std::abort();
    }
    name_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

MemoryFile::~MemoryFile() {
    ::close(descriptor_);
}

void MemoryFile::assign(const std::uint8_t* data, std::size_t size) {
    // Emptying first keeps no tail of a longer earlier input.
    if (::ftruncate(descriptor_, 0) != 0) {
        std::abort();
    }
    std::size_t done = 0;
    while (done < size) {
        // pwrite may take fewer bytes than asked, hence the loop.
        const ssize_t written =
            ::pwrite(descriptor_, data + done, size - done, static_cast<off_t>(done));
        if (written <= 0) {
            std::abort();
        }
        done += static_cast<std::size_t>(written);
    }
}
