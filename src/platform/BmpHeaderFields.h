#pragma once

#include <QByteArray>

#include <cstdint>

namespace platform {

// Sizes of a BMP file's headers: the file header, then the oldest (core) and the common (info)
// picture header.
inline constexpr int kBmpFileHeaderSize = 14;
inline constexpr int kBmpCoreHeaderSize = 12;
inline constexpr int kBmpInfoHeaderSize = 40;

// The little-endian field of `size` bytes (2 or 4) at `offset`, which the caller has checked to
// lie in `bytes`; a field of 4 bytes is signed, as the header's heights are.
inline std::int64_t littleEndian(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return size == 4 ? static_cast<std::int32_t>(value) : static_cast<std::int64_t>(value);
}

} // namespace platform
