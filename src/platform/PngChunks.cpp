/*
 * Walks a PNG's chunk headers, reading eight bytes at each and skipping the data, to find a
 * declared length the total size cannot hold.
 */
#include "PngChunks.h"

#include <array>
#include <cstring>

namespace platform {

bool pngChunkPassesTheEnd(std::uint64_t size, const ReadEightBytes& readAt) {
    constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                         '\r', '\n', 0x1A, '\n'};
    std::array<unsigned char, 8> bytes{};
    if (size < kSignature.size() || !readAt(0, bytes.data()) || bytes != kSignature) {
        return false;
    }
    std::uint64_t offset = kSignature.size();
    // Length, type, data, checksum.
    while (offset + 8 <= size && readAt(offset, bytes.data())) {
        const std::uint64_t length =
            (std::uint64_t{bytes[0]} << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
        // Twelve bytes are length, type and checksum: at offset 8 with length 13 the chunk ends at
        // 33, so a size of 32 returns true.
        if (offset + 12 + length > size) {
            return true;
        }
        if (std::memcmp(bytes.data() + 4, "IEND", 4) == 0) {
            return false;
        }
        offset += 12 + length;
    }
    return false;
}

} // namespace platform
