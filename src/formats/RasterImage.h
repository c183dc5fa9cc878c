#pragma once

#include "ImageSource.h"

#include <QImage>

namespace formats {

// A PNG or TIFF file (or any other picture Qt's image plugins read), decoded once by Qt.
// Grey samples are taken as they are: 0..65535 at 16 bits, 0..255 at 8 bits. A colour image
// is taken as its luminance, 0.2126 R + 0.7152 G + 0.0722 B (ITU-R BT.709) at the file's own
// bit depth, and says so in its notes.
class RasterImage : public ImageSource {
  public:
    // Raises ImageError when Qt cannot read the file as a picture, or the decoded picture
    // would need more memory than the program allows for one image.
    explicit RasterImage(const std::string& path);

    void readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                  std::size_t columnCount, std::uint16_t* samples) const override;

    // The most a decoded image may take, in MB, with the copy its conversion to samples needs:
    // the program's bound for one picture from any source.
    static constexpr int kAllocationLimitMb = 300;

  private:
    QImage image_;
};

} // namespace formats
