#pragma once

#include "ImageSource.h"

#include "platform/OpenedFile.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace formats {

// A FITS image read through CFITSIO: the primary image, or the first image extension with at
// least two axes when the primary has none; of a cube, its first plane.
//
// Values are the file's physical values (BZERO and BSCALE applied). Whole numbers within
// 0..65535 (BITPIX 8, 16-bit camera files stored with BZERO 32768, or any integer image
// whose values all lie there) are taken as they are, exactly as a PIC file stores them.
// Anything else (negative or larger integers, BITPIX -32 and -64) is mapped linearly from the
// image's own range onto 0..65535, smallest value to 0 and largest to 65535, rounded; the
// 65536 steps keep a column mean to about 1/65535 of the range. Blank pixels (NaN, BLANK)
// count as the smallest value; CFITSIO takes IEEE infinities as blank too. The range is
// measured in blocks of consecutive pixels, so memory does not grow with the width.
class FitsImage : public ImageSource {
  public:
    // Reads the header of `file`, opened from `path` (CheckImageFile), which the image keeps.
    // Raises ImageError when it is not open, no regular file, not FITS, holds no 2-D image or
    // is damaged.
    FitsImage(const std::string& path, platform::OpenedFile file);
    ~FitsImage() override;

    void readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                  std::size_t columnCount, std::uint16_t* samples) const override;
    // Uncompressed camera files hand their rows on as stored, big-endian with the offset.
    measure::SampleLayout storedLayout() const override;
    void readStoredRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                        std::size_t columnCount, std::uint16_t* samples) const override;

    // The header unit that holds the image, counted from 1 (1 is the primary).
    int hduNumber() const { return hduNumber_; }

  private:
    struct Handle;
    class HandleLease;

    void findImage(Handle& handle);
    void readWavelengthAxis(Handle& handle);
    void measureRange(Handle& handle);
    void useCameraLayout(Handle& handle);
    std::unique_ptr<Handle> openHandle() const;

    // Every CFITSIO handle is opened through this one file and the raw rows are read from it,
    // so that all threads read it even when its name is given to another meanwhile (a
    // camera's next frame).
    platform::OpenedFile file_;

    int hduNumber_ = 1;
    bool scaled_ = false;   // mapped from [minimum_, maximum_] onto 0..65535
    bool hasBlank_ = false; // a BLANK keyword: its pixels are read as NaN, then the smallest
    // Stored as signed 16-bit with BZERO 32768, as cameras write: the offset is applied by
    // flipping the sign bit.
    bool signedWithOffset_ = false;
    // For such an image stored uncompressed, the byte offset of its first pixel as CFITSIO
    // gives it: its big-endian rows are read straight from the file, since CFITSIO's own
    // reading, in blocks of 28 KB through its buffers, takes about three times as long as the
    // summing (docs/performance.md).
    std::uint64_t rawDataOffset_ = 0;
    bool rawRows_ = false;
    // Reads `count` words from byte `offset` of the file, converted to samples if `convert`.
    void readRawWords(std::uint16_t* words, std::size_t count, std::uint64_t offset,
                      bool convert) const;
    // The rectangle's words as stored or, if `convert`, converted to samples.
    void readRawRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                     std::size_t columnCount, std::uint16_t* samples, bool convert) const;
    double minimum_ = 0;
    double maximum_ = 0;

    // CFITSIO lets several threads read one file through handles of their own; idle ones are
    // kept here for the next read.
    mutable std::mutex handlesMutex_;
    mutable std::vector<std::unique_ptr<Handle>> idleHandles_;
};

} // namespace formats
