/*
 * Reads the first usable two-dimensional image of a FITS file and delivers rectangles of it as
 * 16-bit samples. The constructor finds the image, reads its wavelength axis and settles how
 * values become samples; the reads afterwards rely on these results. Uncompressed camera images
 * (signed words with offset 32768) are read straight from the file descriptor, past CFITSIO. Other
 * images go through a pool of CFITSIO handles, one leased for each read, so that threads can read
 * at the same time. Values that do not fit 0..65535 as whole numbers are mapped linearly onto that
 * range.
 */
#include "FitsImage.h"

#include "Cfitsio.h"
#include "CfitsioDescriptorDriver.h"
#include "ImageError.h"
#include "ImageFile.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

namespace formats {

namespace {

constexpr double kLargestSample = 65535.0;
// Rows of the range pass are read in blocks of about this many values.
constexpr std::size_t kRangeBlockValues = std::size_t{1} << 16;

std::string cfitsioText(int status) {
    std::array<char, FLEN_STATUS> text{};
    cfitsio().fits_get_errstatus(status, text.data());
    return text.data();
}

// Callers may hold an open handle when this throws; its unique_ptr or lease takes care of it
// during unwinding.
[[noreturn]] void refuseDamaged(const std::string& path, int status) {
    throw ImageError(
        "Die FITS-Datei " + quotedName(path) +
        " ist besch\u00E4digt oder unvollst\u00E4ndig (CFITSIO: " + cfitsioText(status) + ").");
}

// `halfRange` is half the range of the values that map onto 0..kLargestSample. Halves, because
// the range of doubles of both signs may exceed the largest double: an infinite range made the
// scale 0 and the largest value NaN. Halving is exact but for subnormal doubles, so any other
// range maps as by whole differences. A ratio, not a scale kLargestSample / range, which exceeds
// the largest double for a range below about 10^-304.
std::uint16_t mapped(double value, double minimum, double halfRange, std::uint16_t blank) {
    // A blank pixel reaches this function as NaN and must leave before the arithmetic: converting
    // NaN to an integer is undefined.
    if (std::isnan(value)) {
        return blank;
    }
    // With minimum -1 and maximum 3, halfRange is 2: the value 1 gives (0.5 + 0.5) / 2 = 0.5,
    // times 65535 is 32767.5, rounded to the even 32768. An image of one single value has
    // halfRange 0 and becomes 0 throughout instead of dividing by zero.
    const double ratio = halfRange > 0 ? (value / 2 - minimum / 2) / halfRange : 0.0;
    return static_cast<std::uint16_t>(
        std::clamp(std::nearbyint(ratio * kLargestSample), 0.0, kLargestSample));
}

// Six significant digits, of any magnitude: a flux of 1e-14 is no "0.000000".
std::string significantDigits(double value) {
    // The longest finite result, such as -1.23457e-308, has 13 characters, so the text is not cut.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%g", value);
    return text.data();
}

std::uint16_t fromBigEndian(std::uint16_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::uint16_t>((word >> 8) | (word << 8));
    }
    return word;
}

// Big-endian signed words with BZERO 32768 to unsigned samples: bytes swapped and the sign
// bit flipped; `from` may be `to`. A plain loop, which the compiler turns into vector code
// (this file is built with the dynamic cost model for it; see CMakeLists.txt).
void convertCameraSamples(const std::uint16_t* from, std::uint16_t* to, std::size_t count) {
    // The stored value -32768 is the bytes 80 00, read as 0x0080 on a little-endian machine,
    // swapped to 0x8000 and flipped to 0; the stored value 0 becomes 32768. Flipping the top bit
    // equals adding 32768 modulo 65536.
    for (std::size_t index = 0; index < count; ++index) {
        to[index] = static_cast<std::uint16_t>(fromBigEndian(from[index]) ^ 0x8000);
    }
}

// Pixel coordinates of CFITSIO count from 1; the third axis and any further ones stay on 1.
using PixelCoordinates = std::array<long, 9>;

// Takes a column and row counted from 0: column 0, row 2 becomes the pixel (1, 3, 1, 1, ...).
PixelCoordinates firstPlanePixel(std::uint64_t column, std::uint64_t row) {
    PixelCoordinates pixel;
    pixel.fill(1);
    pixel[0] = static_cast<long>(column + 1);
    pixel[1] = static_cast<long>(row + 1);
    return pixel;
}

} // namespace

// Owns one open CFITSIO file; `file` must be null when there is nothing to close. The status of
// the close is dropped, since a destructor has nobody to tell and the handle was only read from.
struct FitsImage::Handle {
    fitsfile* file = nullptr;
    ~Handle() {
        int status = 0;
        if (file != nullptr) {
            cfitsio().fits_close_file(file, &status);
        }
    }
};

// A handle of the pool, given back when the read is done.
class FitsImage::HandleLease {
  public:
    explicit HandleLease(const FitsImage& image) : image_(image) {
        {
            // The lock covers only the list of idle handles. While leased, a handle belongs to
            // this thread alone, so the reads themselves need no lock.
            const std::lock_guard lock(image.handlesMutex_);
            if (!image.idleHandles_.empty()) {
                handle_ = std::move(image.idleHandles_.back());
                image.idleHandles_.pop_back();
            }
        }
        // Opened outside the lock, so that other threads can take and return handles meanwhile.
        // The pool thus grows to the largest number of reads that ran at once. If the open throws,
        // the destructor does not run and no empty handle enters the pool.
        if (!handle_) {
            handle_ = image.openHandle();
        }
    }
    // The handle returns to the pool after a failed read too; each read starts with a status of
    // its own.
    ~HandleLease() {
        const std::lock_guard lock(image_.handlesMutex_);
        image_.idleHandles_.push_back(std::move(handle_));
    }
    HandleLease(const HandleLease&) = delete;
    HandleLease& operator=(const HandleLease&) = delete;

    fitsfile* file() const { return handle_->file; }

  private:
    // The lease returns its handle to this image and must therefore end before the image does.
    const FitsImage& image_;
    std::unique_ptr<Handle> handle_;
};

FitsImage::FitsImage(const std::string& path, platform::OpenedFile file)
    : ImageSource(path), file_(std::move(file)) {
    RefuseUnreadableImageFile(file_, path);
    auto handle = std::make_unique<Handle>();
    int status = 0;
    if (OpenThroughDescriptor(cfitsio(), file_.descriptor(), &handle->file, &status) != 0) {
        // A failed open leaves nothing to close, so the destructor of Handle must see null.
        handle->file = nullptr;
        throw ImageError("Die Datei " + quotedName(path) +
                         " ist keine FITS-Datei, die das Programm lesen kann (CFITSIO: " +
                         cfitsioText(status) + ").");
    }
    // The order matters: findImage leaves the handle on the chosen HDU, where the next two steps
    // read the header and pixels, and measureRange needs the width and height it sets. No lock is
    // needed before the handle joins the pool, as no other thread has the object yet.
    findImage(*handle);
    readWavelengthAxis(*handle);
    measureRange(*handle);
    idleHandles_.push_back(std::move(handle));
}

// Defined here, where Handle is a complete type, as the unique_ptrs in the pool need in order to
// delete their handles.
FitsImage::~FitsImage() = default;

// Walks the HDUs from the first on and keeps the first image with at least two axes and no axis of
// length 0. Tables and a primary HDU without data are passed over. On return the handle stands on
// that HDU.
void FitsImage::findImage(Handle& handle) {
    int status = 0;
    int hduCount = 0;
    if (cfitsio().fits_get_num_hdus(handle.file, &hduCount, &status) != 0) {
        refuseDamaged(path(), status);
    }
    for (int hdu = 1; hdu <= hduCount; ++hdu) {
        int hduType = 0;
        if (cfitsio().fits_movabs_hdu(handle.file, hdu, &hduType, &status) != 0) {
            refuseDamaged(path(), status);
        }
        if (hduType != IMAGE_HDU) {
            continue;
        }
        int axisCount = 0;
        std::array<long, 9> axes{};
        if (cfitsio().fits_get_img_dim(handle.file, &axisCount, &status) != 0 ||
            cfitsio().fits_get_img_size(handle.file, static_cast<int>(axes.size()), axes.data(),
                                        &status) != 0) {
            refuseDamaged(path(), status);
        }
        if (axisCount < 2 || axes[0] <= 0 || axes[1] <= 0) {
            continue;
        }
        // CFITSIO filled in at most nine lengths, so more axes must be refused before the span
        // below is formed from axisCount.
        if (axisCount > static_cast<int>(axes.size())) {
            throw ImageError("Die FITS-Datei " + quotedName(path()) + " hat " +
                             std::to_string(axisCount) + " Achsen; lesbar sind h\u00F6chstens " +
                             std::to_string(axes.size()) + ".");
        }
        hduNumber_ = hdu;
        width_ = static_cast<std::uint64_t>(axes[0]);
        height_ = static_cast<std::uint64_t>(axes[1]);
        const auto planeAxes = std::span(axes).subspan(2, static_cast<std::size_t>(axisCount - 2));
        // One axis of length 0 among the further ones means there is no plane at all, so the
        // search goes on with the next HDU.
        if (std::find(planeAxes.begin(), planeAxes.end(), 0L) != planeAxes.end()) {
            continue;
        }
        // The lengths of the further axes multiply: 100 x 50 x 3 x 2 is 6 planes of 100 x 50. A
        // plain two-dimensional image has no further axes and keeps the count 1.
        long planes = 1;
        for (const long axis : planeAxes) {
            if (__builtin_mul_overflow(planes, axis, &planes)) {
                throw ImageError("Die FITS-Datei " + quotedName(path()) +
                                 " ist besch\u00E4digt: sie gibt mehr Bildebenen an, als eine "
                                 "Datei fassen kann.");
            }
        }
        if (planes > 1) {
            notes_.push_back("Die FITS-Datei " + quotedName(path()) + " enth\u00E4lt " +
                             std::to_string(planes) +
                             " Bildebenen; ausgewertet wird nur die erste.");
        }
        return;
    }
    throw ImageError("Die FITS-Datei " + quotedName(path()) +
                     " enth\u00E4lt kein zweidimensionales Bild.");
}

// The axis is optional: a missing or unreadable key is no error, but leaves the image without a
// wavelength axis or takes a default.
void FitsImage::readWavelengthAxis(Handle& handle) {
    auto readText = [&](const char* key) -> std::optional<std::string> {
        std::array<char, FLEN_VALUE> value{};
        // Each key gets its own status, because CFITSIO functions return at once when they are
        // handed an earlier error; a shared one would make every key after a missing one look
        // missing.
        int status = 0;
        if (cfitsio().fits_read_key(handle.file, TSTRING, key, value.data(), nullptr, &status) !=
            0) {
            return std::nullopt;
        }
        return std::string(value.data());
    };
    auto readNumber = [&](const char* key) -> std::optional<double> {
        double value = 0;
        int status = 0;
        if (cfitsio().fits_read_key(handle.file, TDOUBLE, key, &value, nullptr, &status) != 0) {
            return std::nullopt;
        }
        return value;
    };
    const std::optional<std::string> type = readText("CTYPE1");
    if (!type || (*type != "AWAV" && *type != "WAVE")) {
        return;
    }
    const std::optional<double> referenceValue = readNumber("CRVAL1");
    std::optional<double> increment = readNumber("CDELT1");
    // The step per pixel may stand in the matrix form of the keywords instead; CDELT1 wins when
    // both are there.
    if (!increment) {
        increment = readNumber("CD1_1");
    }
    if (!referenceValue || !increment) {
        return;
    }
    // Without CRPIX1 the reference value belongs to the first pixel, as CFITSIO counts from 1.
    wavelengthAxis_ =
        WavelengthAxis{*type, *referenceValue, *increment, readNumber("CRPIX1").value_or(1.0),
                       readText("CUNIT1").value_or(std::string())};
}

// Chooses between three ways of reading: the camera layout, values taken as they are, and values
// mapped by the smallest and largest one. Only the last two can need a pass over the whole plane,
// which the early returns for images without BLANK avoid.
void FitsImage::measureRange(Handle& handle) {
    int status = 0;
    int equivalentType = 0;
    if (cfitsio().fits_get_img_equivtype(handle.file, &equivalentType, &status) != 0) {
        refuseDamaged(path(), status);
    }
    // Blank pixels need CFITSIO's own null check, which the camera path leaves out.
    int noBlank = 0;
    // The status of this read is kept apart, since a missing BLANK is the usual case and must not
    // count as damage.
    long blankValue = 0;
    hasBlank_ =
        cfitsio().fits_read_key(handle.file, TLONG, "BLANK", &blankValue, nullptr, &noBlank) == 0;
    if (equivalentType == USHORT_IMG && !hasBlank_) {
        useCameraLayout(handle);
        return;
    }
    // Bytes without blanks fit 0..65535 in any case, so their range is not measured.
    if (equivalentType == BYTE_IMG && !hasBlank_) {
        return;
    }
    const bool wholeNumbers = equivalentType != FLOAT_IMG && equivalentType != DOUBLE_IMG;
    // Starting from the infinities, the first value that is not NaN replaces both.
    minimum_ = std::numeric_limits<double>::infinity();
    maximum_ = -std::numeric_limits<double>::infinity();
    // The first plane in blocks of consecutive pixels, whatever the width: a header declaring
    // an absurd width costs no more memory than any other.
    const std::uint64_t planeSize = width_ * height_;
    std::vector<double> block(
        static_cast<std::size_t>(std::min<std::uint64_t>(kRangeBlockValues, planeSize)));
    double blank = std::numeric_limits<double>::quiet_NaN();
    for (std::uint64_t start = 0; start < planeSize; start += block.size()) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), planeSize - start));
        // Blocks ignore row ends: with a width of 1000, the block starting at 65536 begins in
        // column 536 of row 65, which is pixel (537, 66) to CFITSIO.
        PixelCoordinates first = firstPlanePixel(start % width_, start / width_);
        int anyBlank = 0;
        if (cfitsio().fits_read_pix(handle.file, TDOUBLE, first.data(),
                                    static_cast<LONGLONG>(count), &blank, block.data(), &anyBlank,
                                    &status) != 0) {
            refuseDamaged(path(), status);
        }
        for (std::size_t index = 0; index < count; ++index) {
            const double value = block[index];
            if (!std::isnan(value)) {
                minimum_ = std::min(minimum_, value);
                maximum_ = std::max(maximum_, value);
            }
        }
    }
    // Still in the starting order only when every pixel was blank; 0 for both keeps infinities out
    // of the later mapping.
    if (minimum_ > maximum_) {
        minimum_ = maximum_ = 0;
    }
    // Whole numbers from 12 to 4000 stay as they are, while -5 to 100 is stretched so that -5
    // becomes 0 and 100 becomes 65535. Floating-point images are always stretched, since values
    // from 0 to 1 would otherwise round to just 0 and 1.
    if (wholeNumbers && minimum_ >= 0 && maximum_ <= kLargestSample) {
        return;
    }
    scaled_ = true;
    notes_.push_back("Die Werte der FITS-Datei " + quotedName(path()) + " (" +
                     significantDigits(minimum_) + " bis " + significantDigits(maximum_) +
                     ") werden linear auf 0 bis 65535 abgebildet.");
}

// Called for images equivalent to unsigned 16-bit without blanks. Finds out whether they are
// stored as signed words with offset 32768, and if so whether the words can be read without
// CFITSIO.
void FitsImage::useCameraLayout(Handle& handle) {
    int status = 0;
    int storedType = 0;
    double offset = 0;
    double scale = 1;
    cfitsio().fits_get_img_type(handle.file, &storedType, &status);
    // Either key may be left out, at its default (bytes scaled onto 0..65535 by BSCALE alone).
    int noOffset = 0;
    if (cfitsio().fits_read_key(handle.file, TDOUBLE, "BZERO", &offset, nullptr, &noOffset) != 0) {
        offset = 0;
    }
    int noScale = 0;
    if (cfitsio().fits_read_key(handle.file, TDOUBLE, "BSCALE", &scale, nullptr, &noScale) != 0) {
        scale = 1;
    }
    if (status != 0) {
        refuseDamaged(path(), status);
    }
    // Compared exactly, because flipping the sign bit stands in for this one offset and scale
    // only. Any other combination is left to CFITSIO's own conversion.
    signedWithOffset_ = storedType == SHORT_IMG && offset == 32768.0 && scale == 1.0;
    if (!signedWithOffset_) {
        return;
    }
    // Switches CFITSIO's scaling off, so that it hands out the stored signed words and readRect
    // adds the offset. The setting belongs to the handle, which is why openHandle repeats it for
    // later ones.
    cfitsio().fits_set_bscale(handle.file, 1.0, 0.0, &status);
    LONGLONG headerStart = 0;
    LONGLONG dataStart = 0;
    LONGLONG dataEnd = 0;
    // A compressed image does not hold its pixels as plain words, so it stays with CFITSIO. The
    // data must also have room for two bytes per pixel: 100 x 50 pixels need 10000 bytes, which a
    // data unit padded to 11520 provides.
    if (cfitsio().fits_is_compressed_image(handle.file, &status) == 0 &&
        cfitsio().fits_get_hduaddrll(handle.file, &headerStart, &dataStart, &dataEnd, &status) ==
            0 &&
        static_cast<std::uint64_t>(dataEnd - dataStart) >= width_ * height_ * 2) {
        rawDataOffset_ = static_cast<std::uint64_t>(dataStart);
        rawRows_ = true;
    }
    if (status != 0) {
        refuseDamaged(path(), status);
    }
}

// Brings a further handle into the state the constructor's handle has, same HDU and same scaling,
// because a lease may get either one.
std::unique_ptr<FitsImage::Handle> FitsImage::openHandle() const {
    auto handle = std::make_unique<Handle>();
    int status = 0;
    int hduType = 0;
    if (OpenThroughDescriptor(cfitsio(), file_.descriptor(), &handle->file, &status) != 0) {
        handle->file = nullptr;
        refuseDamaged(path(), status);
    }
    if (cfitsio().fits_movabs_hdu(handle->file, hduNumber_, &hduType, &status) != 0 ||
        (signedWithOffset_ && cfitsio().fits_set_bscale(handle->file, 1.0, 0.0, &status) != 0)) {
        refuseDamaged(path(), status);
    }
    return handle;
}

// Fills `samples` row by row without gaps, so it needs room for rowCount * columnCount values. An
// empty rectangle reads nothing, which also keeps the subtractions of 1 below from wrapping
// around.
void FitsImage::readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                         std::size_t columnCount, std::uint16_t* samples) const {
    if (rowCount == 0 || columnCount == 0) {
        return;
    }
    if (rawRows_) {
        readRawRect(firstRow, rowCount, firstColumn, columnCount, samples, true);
        return;
    }
    const HandleLease handle(*this);
    const std::size_t valueCount = rowCount * columnCount;
    PixelCoordinates first = firstPlanePixel(firstColumn, firstRow);
    // The last pixel is part of the rectangle: five columns from column 10 on are 11 to 15 in
    // CFITSIO's count.
    PixelCoordinates last = firstPlanePixel(firstColumn + columnCount - 1, firstRow + rowCount - 1);
    PixelCoordinates step;
    step.fill(1);
    const bool wholeRows = firstColumn == 0 && columnCount == width_;
    int status = 0;
    int anyBlank = 0;
    auto read = [&](int dataType, void* blank, void* values) {
        // Whole rows are consecutive pixels, so one run from the first pixel covers them; a
        // narrower rectangle needs both corners.
        if (wholeRows) {
            cfitsio().fits_read_pix(handle.file(), dataType, first.data(),
                                    static_cast<LONGLONG>(valueCount), blank, values, &anyBlank,
                                    &status);
        } else {
            cfitsio().fits_read_subset(handle.file(), dataType, first.data(), last.data(),
                                       step.data(), blank, values, &anyBlank, &status);
        }
        if (status != 0) {
            refuseDamaged(path(), status);
        }
    };
    // With scaling off the samples arrive as signed words: -32768 becomes 0 and -1 becomes 32767
    // once the top bit is flipped.
    if (signedWithOffset_) {
        read(TSHORT, nullptr, samples);
        for (std::size_t index = 0; index < valueCount; ++index) {
            samples[index] ^= 0x8000;
        }
        return;
    }
    if (!scaled_ && !hasBlank_) {
        read(TUSHORT, nullptr, samples);
        return;
    }
    // Blank pixels come as NaN and take the smallest value; values within 0..65535 are taken
    // as they are unless scaled.
    thread_local std::vector<double> values;
    values.resize(valueCount);
    double blank = std::numeric_limits<double>::quiet_NaN();
    read(TDOUBLE, &blank, values.data());
    const double offset = scaled_ ? minimum_ : 0.0;
    // Unscaled, offset 0 and half of 65535 make the mapping the identity: 1000 gives 500 / 32767.5
    // * 65535 = 1000.
    const double halfRange = scaled_ ? maximum_ / 2 - minimum_ / 2 : kLargestSample / 2;
    // The sample for blank pixels: 0 when scaled, otherwise the smallest value itself, so an image
    // starting at 12 shows its blanks as 12.
    const std::uint16_t smallest = mapped(minimum_, offset, halfRange, 0);
    for (std::size_t index = 0; index < valueCount; ++index) {
        samples[index] = mapped(values[index], offset, halfRange, smallest);
    }
}

// Tells callers of readStoredRect how to take its samples: as big-endian signed words still to be
// converted, or as finished ones.
measure::SampleLayout FitsImage::storedLayout() const {
    return rawRows_ ? measure::SampleLayout::BigEndianOffset : measure::SampleLayout::Native;
}

// Like readRect, but words read straight from the file stay unconverted, which leaves swapping and
// flipping to the caller. Both branches match what storedLayout reports.
void FitsImage::readStoredRect(std::uint64_t firstRow, std::size_t rowCount,
                               std::uint64_t firstColumn, std::size_t columnCount,
                               std::uint16_t* samples) const {
    if (!rawRows_) {
        readRect(firstRow, rowCount, firstColumn, columnCount, samples);
        return;
    }
    if (rowCount != 0 && columnCount != 0) {
        readRawRect(firstRow, rowCount, firstColumn, columnCount, samples, false);
    }
}

// Reads `count` words at a byte offset of the file, not of the image data. It uses the image's own
// descriptor and no handle, so no lease is taken.
void FitsImage::readRawWords(std::uint16_t* words, std::size_t count, std::uint64_t offset,
                             bool convert) const {
    if (!platform::readFullyAt(file_.descriptor(), words, count * 2, offset)) {
        throw ImageError("Die FITS-Datei " + quotedName(path()) +
                         " ist besch\u00E4digt oder unvollst\u00E4ndig: sie endet vor dem "
                         "Ende ihrer Bilddaten.");
    }
    if (convert) {
        convertCameraSamples(words, words, count);
    }
}

void FitsImage::readRawRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                            std::size_t columnCount, std::uint16_t* samples, bool convert) const {
    // Two bytes per sample: with a width of 1000, row 2 and column 10 lie 4020 bytes after the
    // start of the data.
    const std::uint64_t offset = rawDataOffset_ + (firstRow * width_ + firstColumn) * 2;
    if (columnCount == width_) {
        readRawWords(samples, rowCount * columnCount, offset, convert);
        return;
    }
    // Rows that take most of the width are read as one span, the columns between them
    // included, rather than by a read for each row.
    if (columnCount * 2 >= width_) {
        thread_local std::vector<std::uint16_t> span;
        // The span ends with the last wanted pixel, not with its row: 3 rows of 600 columns at a
        // width of 1000 take 2 * 1000 + 600 = 2600 words. rowCount must not be 0 here; both
        // callers see to that.
        span.resize((rowCount - 1) * width_ + columnCount);
        // Read unconverted, so that only the wanted columns are converted below.
        readRawWords(span.data(), span.size(), offset, false);
        for (std::size_t row = 0; row < rowCount; ++row) {
            const std::uint16_t* from = span.data() + row * width_;
            std::uint16_t* to = samples + row * columnCount;
            if (convert) {
                convertCameraSamples(from, to, columnCount);
            } else {
                std::copy_n(from, columnCount, to);
            }
        }
        return;
    }
    // For narrow rectangles the skipped columns would outweigh the wanted ones, so each row is
    // read directly into its place in `samples`.
    for (std::size_t row = 0; row < rowCount; ++row) {
        readRawWords(samples + row * columnCount, columnCount, offset + row * width_ * 2, convert);
    }
}

} // namespace formats
