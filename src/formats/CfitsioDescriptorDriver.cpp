#include "CfitsioDescriptorDriver.h"

#include "Cfitsio.h"

#include "platform/RegularFile.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace formats {

namespace {

char kPrefix[] = "spektrumfd://";

// An open CFITSIO handle: the descriptor it reads and where its next read begins. A handle is
// used by one thread at a time (the reader leases them); `used` alone is shared.
struct Slot {
    std::atomic<bool> used{false};
    int descriptor = -1;
    LONGLONG position = 0;
};

// Fixed, so that a handle's slot never moves while another thread opens one. Far more than
// the reader ever holds: a handle for each thread reading an image, two images at a time.
constexpr std::size_t kSlots = 1024;
std::array<Slot, kSlots> slots;

Slot& slotOf(int handle) {
    return slots[static_cast<std::size_t>(handle)];
}

int initialise() {
    return 0;
}
int setOptions(int) {
    return 0;
}
int getOptions(int* options) {
    *options = 0;
    return 0;
}
int getVersion(int* version) {
    *version = 1;
    return 0;
}
// Nothing to find out before the open: no compressed file, no copy to make.
int checkFile(char*, char*, char*) {
    return 0;
}

int openFile(char* name, int mode, int* handle) {
    int descriptor = -1;
    const char* end = name + std::strlen(name);
    const auto [last, error] = std::from_chars(name, end, descriptor);
    if (mode != READONLY || error != std::errc() || last != end || descriptor < 0) {
        return FILE_NOT_OPENED;
    }
    for (std::size_t index = 0; index < kSlots; ++index) {
        bool free = false;
        if (slots[index].used.compare_exchange_strong(free, true, std::memory_order_acquire)) {
            slots[index].descriptor = descriptor;
            slots[index].position = 0;
            *handle = static_cast<int>(index);
            return 0;
        }
    }
    return TOO_MANY_FILES;
}

int closeFile(int handle) {
    slotOf(handle).used.store(false, std::memory_order_release);
    return 0;
}

int sizeOf(int handle, LONGLONG* size) {
    struct stat status {};
    if (::fstat(slotOf(handle).descriptor, &status) != 0) {
        return READ_ERROR;
    }
    *size = static_cast<LONGLONG>(status.st_size);
    return 0;
}

int flush(int) {
    return 0;
}

int seek(int handle, LONGLONG offset) {
    slotOf(handle).position = offset;
    return 0;
}

// All the bytes asked for, or READ_ERROR: a file cut short since CFITSIO took its size is
// damaged to the reader.
int readBytes(int handle, void* buffer, long count) {
    Slot& slot = slotOf(handle);
    if (count < 0 ||
        !platform::readFullyAt(slot.descriptor, buffer, static_cast<std::size_t>(count),
                               static_cast<std::uint64_t>(slot.position))) {
        return READ_ERROR;
    }
    slot.position += count;
    return 0;
}

} // namespace

int RegisterDescriptorDriver(const Cfitsio& library) {
    // The library's own drivers first, as its first open would register them.
    if (const int status = library.fits_init_cfitsio(); status != 0) {
        return status;
    }
    // A read-only driver: creating, truncating, removing and writing are left out.
    return library.fits_register_driver(
        kPrefix, initialise, nullptr, setOptions, getOptions, getVersion, checkFile, openFile,
        nullptr, nullptr, closeFile, nullptr, sizeOf, flush, seek, readBytes, nullptr);
}

int OpenThroughDescriptor(const Cfitsio& library, int descriptor, fitsfile** file, int* status) {
    if (library.ownDriver) {
        const std::string name = kPrefix + std::to_string(descriptor);
        return library.ffopen(file, name.c_str(), READONLY, status);
    }
    const std::string name = "/proc/self/fd/" + std::to_string(descriptor);
    return library.fits_open_diskfile(file, name.c_str(), READONLY, status);
}

} // namespace formats
