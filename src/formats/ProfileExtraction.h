#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

class ImageSource;

// Which samples of an image make up a profile. The image is first turned so that the
// wavelength runs along its columns (transposed: the file's rows become columns) and, when
// mirrored, flipped left to right; rows and columns below count in that turned image.
struct ProfileSettings {
    bool transposed = false;
    bool mirrored = false;
    // The band of rows averaged; a count of 0 means every row from firstRow on.
    std::uint64_t firstRow = 0;
    std::uint64_t rowCount = 0;
    // The columns used; a count of 0 means every column from firstColumn on. With a binning
    // factor b, each profile column is the mean of b neighbouring columns, and columns left
    // over at the right end are not used.
    std::uint64_t firstColumn = 0;
    std::uint64_t columnCount = 0;
    std::uint32_t binning = 1;

    bool operator==(const ProfileSettings&) const = default;
};

// One image file and how its profile is taken from it.
struct ImageChoice {
    std::string path;
    ProfileSettings settings;
};

// The size of the image once turned as `settings` say.
struct TurnedSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};
TurnedSize TurnedSizeOf(const ImageSource& image, bool transposed);

// Settings for the whole image: every row, and for an image wider than `mostColumns` the
// smallest binning factor that brings it down to that.
ProfileSettings WholeImageSettings(const ImageSource& image, bool transposed,
                                   std::uint64_t mostColumns);

// The settings with every count resolved and checked against the image; raises ImageError, in
// German and naming the file, when the band or the columns lie outside the image or the
// profile would have no column or more than `mostColumns`.
ProfileSettings CheckedSettings(const ImageSource& image, const ProfileSettings& settings,
                                std::uint64_t mostColumns);

// Number of profile columns the checked settings give.
std::uint64_t ProfileWidth(const ProfileSettings& checked);

// The column sums of a profile, each over its bin and the band.
class ProfileSums {
  public:
    ProfileSums(std::vector<std::uint64_t> sums, std::uint64_t samplesPerColumn)
        : sums_(std::move(sums)), samplesPerColumn_(samplesPerColumn) {}

    std::size_t width() const { return sums_.size(); }
    std::uint64_t sum(std::size_t column) const { return sums_[column]; }
    // The sum divided by the samples it holds (band rows times binning), remainder dropped.
    std::uint64_t mean(std::size_t column) const { return sums_[column] / samplesPerColumn_; }

  private:
    std::vector<std::uint64_t> sums_;
    std::uint64_t samplesPerColumn_ = 1;
};

// Sums the used columns of the band through measure::SumColumns (whole rows when they take
// most of each row), then adds up each bin and, when mirrored, reverses their order. Only a few
// rows of the image are held at a time; a turned image is read in narrow strips of its file's
// columns. The settings must have passed CheckedSettings. A thread count of 0 leaves it to the
// image size.
ProfileSums SumProfileColumns(const ImageSource& image, const ProfileSettings& checked,
                              unsigned threadCount = 0);

} // namespace formats
