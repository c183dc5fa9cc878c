#pragma once

#include "ImageSource.h"

#include "platform/OpenedFile.h"

namespace formats {

// A PIC spectrum image (little-endian 16-bit words: the data start at byte 2, width and height
// at bytes 68 and 70, the header reaching byte 122), read with pread so that several threads
// can read it at once. The samples are the file's words as they are.
class PicImage : public ImageSource {
  public:
    // Raises ImageError when the file cannot be opened or ends before its header or its rows.
    explicit PicImage(const std::string& path);

    void readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                  std::size_t columnCount, std::uint16_t* samples) const override;

  private:
    [[noreturn]] void refuseShort();

    platform::OpenedFile file_;
    std::uint64_t dataOffset_ = 0;
};

} // namespace formats
