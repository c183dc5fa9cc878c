/*
 * Maps the file, checks that the pixels the header announces lie inside it, adds them up row by
 * row and divides each column's sum by the height.
 */
#include "plain_column_means.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::uint16_t PlainColumnMeans(const std::string& fileName, std::int32_t* columnMeans) {
    const int descriptor = ::open(fileName.c_str(), O_RDONLY);
    if (descriptor < 0) {
        return 0;
    }
    struct stat status {};
    ::fstat(descriptor, &status);
    const auto size = static_cast<std::size_t>(status.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    ::close(descriptor);
    // Header words 34 and 35, bytes 68 to 71, are read next and have to lie within the file.
    if (mapped == MAP_FAILED || size < 122) {
        return 0;
    }
    const auto* words = static_cast<const std::uint16_t*>(mapped);
    // Capped at the length of `sums`.
    const std::uint16_t width = words[34] > 765 ? 765 : words[34];
    const std::uint16_t height = words[35];
    // The data start is given in bytes: 512 makes word 256.
    const std::uint16_t* pixels = words + words[1] / 2;
    if (height == 0 || (words[1] / 2 + std::size_t{width} * height) * 2 > size) {
        ::munmap(mapped, size);
        return 0;
    }
    // 65535 rows of 65535 still fit into 32 bits.
    std::uint32_t sums[765] = {};
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint16_t* rowPixels = pixels + std::size_t{row} * width;
        for (std::uint32_t column = 0; column < width; ++column) {
            sums[column] += rowPixels[column];
        }
    }
    for (std::uint32_t column = 0; column < width; ++column) {
        // Integer division drops the fraction: a sum of 7 over 2 rows gives 3.
        columnMeans[column] = static_cast<std::int32_t>(sums[column] / height);
    }
    ::munmap(mapped, size);
    return width;
}
