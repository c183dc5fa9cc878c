#include "spectrum_images.h"

#include "SolarSpectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kDataStart = 512;

void putWord(unsigned char* bytes, std::uint16_t word) {
    bytes[0] = static_cast<unsigned char>(word & 0xFF);
    bytes[1] = static_cast<unsigned char>(word >> 8);
}

} // namespace

void writeSpectrumBenchImage(const std::string& fileName, std::uint16_t width, std::uint16_t height,
                             double velocityKmPerS, std::uint32_t seed) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "wb"),
                                                               std::fclose);
    if (!file) {
        throw std::runtime_error("cannot write " + fileName);
    }
    std::setvbuf(file.get(), nullptr, _IOFBF, std::size_t{1} << 20);
    std::array<unsigned char, kDataStart> header{};
    putWord(&header[2], static_cast<std::uint16_t>(kDataStart));
    putWord(&header[68], width);
    putWord(&header[70], height);
    bool written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();

    std::vector<double> model(width);
    for (std::size_t column = 0; column < width; ++column) {
        model[column] = sample::modelIntensity(static_cast<double>(column), velocityKmPerS, 1.0);
    }
    // Noise of about the photon noise, uniform rather than Gaussian: only its size matters here,
    // and 50 million Gaussian deviates would take longer than all the measurements.
    std::uint32_t state = seed | 1u;
    std::vector<unsigned char> row(std::size_t{width} * 2);
    for (std::uint32_t line = 0; line < height && written; ++line) {
        for (std::size_t column = 0; column < width; ++column) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const double uniform = static_cast<double>(state) / 4294967296.0 - 0.5;
            const double counts = model[column] + 3.46 * std::sqrt(model[column]) * uniform;
            putWord(&row[column * 2],
                    static_cast<std::uint16_t>(std::clamp(std::lround(counts), 0L, 65535L)));
        }
        written = std::fwrite(row.data(), 1, row.size(), file.get()) == row.size();
    }
    written = written && std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    if (!written) {
        throw std::runtime_error("cannot write " + fileName);
    }
    ::posix_fadvise(::fileno(file.get()), 0, 0, POSIX_FADV_DONTNEED);
}
