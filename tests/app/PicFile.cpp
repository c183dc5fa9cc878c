/*
 * Builds and reads PIC spectrum images in memory for tests. picBytes and picImageOf convert in
 * opposite directions through putWord and wordAt, which fix the low byte first, while firstColumns
 * and uniformColumns make images in the same row-by-row layout.
 */
#include "PicFile.h"

#include <algorithm>

namespace {

void putWord(std::string& bytes, std::size_t offset, std::uint16_t word) {
    // Only ever grows the buffer: header words land in place, pixel words extend it.
    if (bytes.size() < offset + 2) {
        bytes.resize(offset + 2, '\0');
    }
    bytes[offset] = static_cast<char>(word & 0xFF);
    bytes[offset + 1] = static_cast<char>(word >> 8);
}

std::uint16_t wordAt(const std::string& bytes, std::size_t offset) {
    // Goes through unsigned char because a signed char of FF would fill the high byte with ones.
    // at() throws when the bytes end early.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                      static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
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

PicImage picImageOf(const std::string& bytes) {
    PicImage image;
    image.dataStart = wordAt(bytes, 2);
    image.width = wordAt(bytes, 68);
    image.height = wordAt(bytes, 70);
    // Widened first, since 65535 × 65535 overflows an int.
    const std::size_t count = std::size_t{image.width} * image.height;
    for (std::size_t index = 0; index < count; ++index) {
        image.pixels.push_back(wordAt(bytes, image.dataStart + 2 * index));
    }
    return image;
}

// `width` must not exceed the image's own, or a row would run into the next.
PicImage firstColumns(const PicImage& image, std::uint16_t width) {
    PicImage cut = image;
    cut.width = width;
    cut.pixels.clear();
    for (std::size_t row = 0; row < image.height; ++row) {
        const auto rowStart = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * image.width);
        cut.pixels.insert(cut.pixels.end(), rowStart, rowStart + width);
    }
    return cut;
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
