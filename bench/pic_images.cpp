/*
 * Writes an image in one pass through a stdio stream: the header, then row after row, then a flush
 * to disk. writeBenchImage only supplies the noise and leaves the file to writePicImage. A failed
 * write ends the row loop, and the stream is closed on every way out, exceptions included.
 */
#include "pic_images.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kDataStart = 512;

// Low byte first, whatever the machine's own order: 512 (0x0200) becomes 00 02.
void putWord(unsigned char* bytes, std::uint16_t word) {
    bytes[0] = static_cast<unsigned char>(word & 0xFF);
    bytes[1] = static_cast<unsigned char>(word >> 8);
}

} // namespace

void writePicImage(const std::string& fileName, std::uint16_t width, std::uint16_t height,
                   const std::function<void(std::uint16_t* row)>& fillRow) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "wb"),
                                                               std::fclose);
    if (!file) {
        throw std::runtime_error("cannot write " + fileName);
    }
    // Large writes, as any program that saves an image makes them.
    std::setvbuf(file.get(), nullptr, _IOFBF, std::size_t{1} << 20);
    std::array<unsigned char, kDataStart> header{};
    putWord(&header[2], static_cast<std::uint16_t>(kDataStart));
    putWord(&header[68], width);
    putWord(&header[70], height);
    bool written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();

    // Reused for each row, so `fillRow` finds the previous row's pixels here and has to set every
    // one.
    std::vector<std::uint16_t> pixels(width);
    std::vector<unsigned char> row(std::size_t{width} * 2);
    for (std::uint32_t line = 0; line < height && written; ++line) {
        fillRow(pixels.data());
        for (std::size_t column = 0; column < width; ++column) {
            putWord(&row[column * 2], pixels[column]);
        }
        written = std::fwrite(row.data(), 1, row.size(), file.get()) == row.size();
    }
    // fflush hands stdio's buffer to the kernel, then fsync brings it to disk; only pages already
    // on disk can be dropped below.
    written = written && std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    if (!written) {
        throw std::runtime_error("cannot write " + fileName);
    }
    // Out of the page cache, so that the first read brings it in like any file read from disk.
    ::posix_fadvise(::fileno(file.get()), 0, 0, POSIX_FADV_DONTNEED);
}

void writeBenchImage(const std::string& fileName, std::uint16_t width, std::uint16_t height,
                     std::uint32_t seed) {
    // From 0 the generator would never leave 0, so the lowest bit is set; seeds 4 and 5 thus give
    // the same image.
    std::uint32_t state = seed | 1u;
    writePicImage(fileName, width, height, [&state, width](std::uint16_t* row) {
        for (std::size_t column = 0; column < width; ++column) {
            row[column] = static_cast<std::uint16_t>(nextXorshift(state) >> 8);
        }
    });
}
