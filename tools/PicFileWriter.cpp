/*
 * Assembles a complete PIC image in memory and writes it in one go. The pixel count is checked
 * first, so a mismatch throws before an existing file is truncated. Header words, text and pixels
 * then go into a buffer of zeros, whose untouched bytes form the header's padding.
 */
#include "PicFileWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace sample {

namespace {

constexpr std::size_t kDescriptionStart = 128;
constexpr std::uint16_t kBitsPerPixel = 16;

// Low byte first on any host: 512 is stored as 00 02.
void putWord(std::string& bytes, std::size_t offset, std::uint16_t word) {
    bytes[offset] = static_cast<char>(word & 0xFF);
    bytes[offset + 1] = static_cast<char>(word >> 8);
}

} // namespace

void writePicFile(const std::filesystem::path& fileName, std::uint16_t width, std::uint16_t height,
                  const std::vector<std::uint16_t>& pixels, const std::string& description) {
    // The cast widens the product; as plain int, 65535 * 65535 would overflow.
    if (pixels.size() != static_cast<std::size_t>(width) * height) {
        throw std::runtime_error("Bildgr\u00F6\u00DFe und Pixelzahl passen nicht zusammen.");
    }
    std::string bytes(kPicDataStart + pixels.size() * 2, '\0');
    putWord(bytes, 2, kPicDataStart);
    putWord(bytes, 68, width);
    putWord(bytes, 70, height);
    putWord(bytes, 72, kBitsPerPixel);
    // The 1 taken off keeps a 0 after even the longest text.
    const std::size_t descriptionLength =
        std::min(description.size(), kPicDataStart - kDescriptionStart - 1);
    std::copy_n(description.begin(), descriptionLength, bytes.begin() + kDescriptionStart);
    std::size_t offset = kPicDataStart;
    for (const std::uint16_t pixel : pixels) {
        putWord(bytes, offset, pixel);
        offset += 2;
    }
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so the check below also catches late write errors.
    out.close();
    if (!out) {
        throw std::runtime_error("Die Datei " + fileName.string() +
                                 " konnte nicht geschrieben werden.");
    }
}

} // namespace sample
