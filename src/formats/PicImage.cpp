/*
 * Reads 16-bit samples straight from a file at computed byte offsets. The constructor takes the
 * data start and size from the header and checks them against the file's length; readRect relies
 * on those values, which stay fixed afterwards.
 */
#include "PicImage.h"

#include "ImageError.h"
#include "ImageFile.h"

#include "platform/RegularFile.h"

#include <array>
#include <bit>
#include <sys/stat.h>

namespace formats {

namespace {

constexpr std::size_t kHeaderBytes = 122;
constexpr std::size_t kDataStartByte = 2;
constexpr std::size_t kWidthByte = 68;
constexpr std::size_t kHeightByte = 70;

// Low byte first, whatever the machine's own order: bytes 0x34 0x12 give 0x1234.
std::uint16_t wordAt(const unsigned char* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

PicImage::PicImage(const std::string& path) : ImageSource(path), file_(OpenImageFile(path)) {
    std::array<unsigned char, kHeaderBytes> header{};
    if (!platform::readFullyAt(file_.descriptor(), header.data(), header.size(), 0)) {
        refuseShort();
    }
    // A data start given in bytes, taken to the word below as the PIC reader does.
    dataOffset_ = wordAt(header.data(), kDataStartByte) / 2 * 2;
    width_ = wordAt(header.data(), kWidthByte);
    height_ = wordAt(header.data(), kHeightByte);
    struct stat status {};
    // Computed in 64 bits, so even 65535 by 65535 samples cannot overflow. Only a file too short
    // is refused; extra bytes after the rows are accepted.
    if (::fstat(file_.descriptor(), &status) != 0 ||
        static_cast<std::uint64_t>(status.st_size) < dataOffset_ + width_ * height_ * 2) {
        refuseShort();
    }
}

void PicImage::refuseShort() {
    throw ImageError("Die PIC-Datei " + quotedName(path()) +
                     " endet vor dem Ende ihres Kopfes oder ihrer Bildzeilen.");
}

void PicImage::readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                        std::size_t columnCount, std::uint16_t* samples) const {
    const std::uint64_t rowBytes = width_ * 2;
    // Whole rows lie back to back in the file, so one read fetches them all; a narrower rectangle
    // needs one read per row. With a width of 1000, row 2 and column 10 start 4020 bytes after the
    // data start.
    const bool wholeRows = firstColumn == 0 && columnCount == width_;
    const std::size_t reads = wholeRows ? 1 : rowCount;
    const std::size_t wordsPerRead = wholeRows ? rowCount * columnCount : columnCount;
    for (std::size_t read = 0; read < reads; ++read) {
        const std::uint64_t offset = dataOffset_ + (firstRow + read) * rowBytes + firstColumn * 2;
        std::uint16_t* to = samples + read * wordsPerRead;
        if (!platform::readFullyAt(file_.descriptor(), to, wordsPerRead * 2, offset)) {
            throw ImageError("Die PIC-Datei " + quotedName(path()) +
                             " l\u00E4sst sich nicht zu Ende lesen.");
        }
        // The bytes were read directly into the samples, so a big-endian machine must swap each
        // pair.
        if constexpr (std::endian::native == std::endian::big) {
            for (std::size_t word = 0; word < wordsPerRead; ++word) {
                to[word] = static_cast<std::uint16_t>((to[word] >> 8) | (to[word] << 8));
            }
        }
    }
}

} // namespace formats
