#pragma once

#include "measure/ColumnSums.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formats {

// A linear wavelength axis along the columns, as a FITS header gives it: the wavelength of
// column c (counted from 1) is referenceValue + (c - referencePixel) * increment, in `unit`.
struct WavelengthAxis {
    std::string type; // "AWAV" (in air) or "WAVE" (in vacuum)
    double referenceValue = 0;
    double increment = 0;
    double referencePixel = 1;
    std::string unit; // as the header writes it, empty when it gives none
};

// One opened image file whose samples are read as unsigned 16-bit values, however the file
// stores them (each reader documents its mapping). Only a few rows are held at a time.
class ImageSource {
  public:
    virtual ~ImageSource() = default;
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    const std::string& path() const { return path_; }
    std::uint64_t width() const { return width_; }
    std::uint64_t height() const { return height_; }

    // Copies rows [firstRow, firstRow + rowCount), columns [firstColumn, firstColumn +
    // columnCount) into `samples`, row after row. The rectangle must lie inside the image.
    // Safe to call from several threads at once, each with its own buffer. Raises ImageError.
    virtual void readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                          std::size_t columnCount, std::uint16_t* samples) const = 0;

    // The layout in which readStoredRect hands its samples to the column summing, which turns
    // them into samples as it adds them; a reader whose file stores them otherwise than
    // readRect returns them saves a pass over every row that way.
    virtual measure::SampleLayout storedLayout() const { return measure::SampleLayout::Native; }
    // Like readRect, with the samples as storedLayout() says.
    virtual void readStoredRect(std::uint64_t firstRow, std::size_t rowCount,
                                std::uint64_t firstColumn, std::size_t columnCount,
                                std::uint16_t* samples) const {
        readRect(firstRow, rowCount, firstColumn, columnCount, samples);
    }

    // How the file was taken, for the user once (the first plane of a cube, a colour image as
    // its luminance, values scaled); German, one sentence each.
    const std::vector<std::string>& notes() const { return notes_; }
    // The header's wavelength axis, for information only.
    const std::optional<WavelengthAxis>& wavelengthAxis() const { return wavelengthAxis_; }

  protected:
    explicit ImageSource(std::string path) : path_(std::move(path)) {}

    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
    std::vector<std::string> notes_;
    std::optional<WavelengthAxis> wavelengthAxis_;

  private:
    std::string path_;
};

} // namespace formats
