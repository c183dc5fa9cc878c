#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sample {

// Byte offset of the first pixel row in the PIC files written here.
constexpr std::uint16_t kPicDataStart = 512;

// Writes a PIC image: a 512-byte header, then `height` rows of `width` little-endian 16-bit
// pixels. Header, all little-endian words, every byte not listed being 0:
//   0..1     0
//   2..3     data start, 512
//   68..69   width in columns
//   70..71   height in rows
//   72..73   16, the bits per pixel (the program reads this word but does not use it)
//   118..121 0 (read by the program, not used)
//   128..511 `description` as ASCII text, cut to 383 bytes, padded with 0
// Raises std::runtime_error when the file cannot be written.
void writePicFile(const std::filesystem::path& fileName, std::uint16_t width, std::uint16_t height,
                  const std::vector<std::uint16_t>& pixels, const std::string& description);

} // namespace sample
