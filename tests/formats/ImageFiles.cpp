/*
 * Writes test pictures, FITS through CFITSIO and 16-bit grey through QImage, and makes the ramp of
 * samples to fill them with. A failed write throws std::runtime_error, so a test stops there
 * instead of comparing against a broken file.
 */
#include "ImageFiles.h"

#include <QImage>

#include <fitsio.h>

#include <filesystem>
#include <stdexcept>

namespace {

void check(int status, const std::string& what) {
    if (status != 0) {
        char text[FLEN_STATUS] = {};
        fits_get_errstatus(status, text);
        throw std::runtime_error(what + ": " + text);
    }
}

} // namespace

void writeFits(const std::string& path, const FitsFile& layout, const std::vector<double>& values) {
    // CFITSIO refuses to create a file that exists; remove accepts a missing one.
    std::filesystem::remove(path);
    fitsfile* file = nullptr;
    int status = 0;
    fits_create_diskfile(&file, path.c_str(), &status);
    check(status, "create");
    std::vector<long> axes = layout.axes;
    // An image without axes is a header alone, and the next image created is then appended as an
    // extension.
    if (layout.inExtension) {
        fits_create_img(file, BYTE_IMG, 0, nullptr, &status);
    }
    fits_create_img(file, layout.bitpix, static_cast<int>(axes.size()), axes.data(), &status);
    if (layout.bzero != 0 || layout.bscale != 1) {
        double bzero = layout.bzero;
        double bscale = layout.bscale;
        fits_write_key(file, TDOUBLE, "BSCALE", &bscale, nullptr, &status);
        fits_write_key(file, TDOUBLE, "BZERO", &bzero, nullptr, &status);
        // The values are physical, so CFITSIO stores (value - bzero) / bscale.
        fits_set_bscale(file, bscale, bzero, &status);
    }
    for (const auto& [key, value] : layout.textKeys) {
        fits_write_key(file, TSTRING, key.c_str(), const_cast<char*>(value.c_str()), nullptr,
                       &status);
    }
    for (auto [key, value] : layout.numberKeys) {
        fits_write_key(file, TDOUBLE, key.c_str(), &value, nullptr, &status);
    }
    check(status, "header");
    std::vector<double> data = values;
    fits_write_img(file, TDOUBLE, 1, static_cast<LONGLONG>(data.size()), data.data(), &status);
    check(status, "write");
    // Buffered data is written out here, so a late write error shows up in this status.
    fits_close_file(file, &status);
    check(status, "close");
}

void writeGrey16(const std::string& path, const char* format, int width, int height,
                 const std::vector<std::uint16_t>& samples) {
    QImage image(width, height, QImage::Format_Grayscale16);
    for (int y = 0; y < height; ++y) {
        // Scan lines are padded to a multiple of 4 bytes: 37 samples take 74 bytes of 76. Hence a
        // copy row by row.
        auto* line = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(y) * width, width, line);
    }
    if (!image.save(QString::fromStdString(path), format)) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::uint16_t> rampSamples(int width, int height) {
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(width) * height);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        // Runs from 0 to exactly 65535. For 37 × 23 = 851 samples, index 1 gives 65535 / 850 = 77.
        // At least two samples are needed, since size - 1 is the divisor.
        samples[index] = static_cast<std::uint16_t>(index * 65535 / (samples.size() - 1));
    }
    return samples;
}
