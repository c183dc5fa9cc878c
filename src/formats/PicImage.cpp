#include "PicImage.h"

#include "ImageError.h"

#include "platform/RegularFile.h"

#include <array>
#include <bit>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace formats {

namespace {

constexpr std::size_t kHeaderBytes = 122;
constexpr std::size_t kDataStartByte = 2;
constexpr std::size_t kWidthByte = 68;
constexpr std::size_t kHeightByte = 70;

std::uint16_t wordAt(const unsigned char* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

bool readFully(int descriptor, void* to, std::size_t count, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(to);
    while (count > 0) {
        const ssize_t got = ::pread(descriptor, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

} // namespace

PicImage::PicImage(const std::string& path) : ImageSource(path) {
    // Checked on what was opened: the name may have been swapped for a named pipe or a link
    // to a device since the format was told by it.
    descriptor_ = platform::openWithoutWaiting(path);
    if (descriptor_ < 0) {
        throw ImageError("Die Datei " + quotedName(path) + " l\u00E4sst sich nicht \u00F6ffnen.");
    }
    if (!platform::isRegularFile(descriptor_)) {
        ::close(descriptor_);
        descriptor_ = -1;
        throw ImageError("Die Datei " + quotedName(path) +
                         " ist keine gew\u00F6hnliche Datei und wird nicht gelesen.");
    }
    std::array<unsigned char, kHeaderBytes> header{};
    if (!readFully(descriptor_, header.data(), header.size(), 0)) {
        refuseShort();
    }
    // A data start given in bytes, taken to the word below as the PIC reader does.
    dataOffset_ = wordAt(header.data(), kDataStartByte) / 2 * 2;
    width_ = wordAt(header.data(), kWidthByte);
    height_ = wordAt(header.data(), kHeightByte);
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 ||
        static_cast<std::uint64_t>(status.st_size) < dataOffset_ + width_ * height_ * 2) {
        refuseShort();
    }
}

PicImage::~PicImage() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void PicImage::refuseShort() {
    ::close(descriptor_);
    descriptor_ = -1;
    throw ImageError("Die PIC-Datei " + quotedName(path()) +
                     " endet vor dem Ende ihres Kopfes oder ihrer Bildzeilen.");
}

void PicImage::readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                        std::size_t columnCount, std::uint16_t* samples) const {
    const std::uint64_t rowBytes = width_ * 2;
    const bool wholeRows = firstColumn == 0 && columnCount == width_;
    const std::size_t reads = wholeRows ? 1 : rowCount;
    const std::size_t wordsPerRead = wholeRows ? rowCount * columnCount : columnCount;
    for (std::size_t read = 0; read < reads; ++read) {
        const std::uint64_t offset = dataOffset_ + (firstRow + read) * rowBytes + firstColumn * 2;
        std::uint16_t* to = samples + read * wordsPerRead;
        if (!readFully(descriptor_, to, wordsPerRead * 2, offset)) {
            throw ImageError("Die PIC-Datei " + quotedName(path()) +
                             " l\u00E4sst sich nicht zu Ende lesen.");
        }
        if constexpr (std::endian::native == std::endian::big) {
            for (std::size_t word = 0; word < wordsPerRead; ++word) {
                to[word] = static_cast<std::uint16_t>((to[word] >> 8) | (to[word] << 8));
            }
        }
    }
}

} // namespace formats
