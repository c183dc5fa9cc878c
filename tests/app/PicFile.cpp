#include "PicFile.h"

#include <algorithm>

namespace {

void putWord(std::string& bytes, std::size_t offset, std::uint16_t word) {
    if (bytes.size() < offset + 2) {
        bytes.resize(offset + 2, '\0');
    }
    bytes[offset] = static_cast<char>(word & 0xFF);
    bytes[offset + 1] = static_cast<char>(word >> 8);
}

} // namespace

std::string picBytes(const PicImage& image) {
    std::string bytes(std::max<std::size_t>(image.dataStart, 122), '\0');
    putWord(bytes, 2, image.dataStart);
    putWord(bytes, 68, image.width);
    putWord(bytes, 70, image.height);
    std::size_t offset = image.dataStart;
    for (const std::uint16_t pixel : image.pixels) {
        putWord(bytes, offset, pixel);
        offset += 2;
    }
    return bytes;
}

PicImage uniformColumns(const std::vector<std::uint16_t>& columnValues, std::uint16_t height) {
    PicImage image;
    image.width = static_cast<std::uint16_t>(columnValues.size());
    image.height = height;
    for (std::uint16_t row = 0; row < height; ++row) {
        image.pixels.insert(image.pixels.end(), columnValues.begin(), columnValues.end());
    }
    return image;
}
