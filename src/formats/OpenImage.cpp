/*
 * Picks the reader from the checked format; only the FITS reader is handed the already opened
 * file, the others get the path.
 */
#include "OpenImage.h"

#include "FitsImage.h"
#include "ImageFormat.h"
#include "PicImage.h"
#include "RasterImage.h"

#include <utility>

namespace formats {

std::unique_ptr<ImageSource> OpenImage(const std::string& path) {
    CheckedImageFile checked = CheckImageFile(path);
    switch (checked.format) {
    case ImageFormat::Fits:
        return std::make_unique<FitsImage>(path, std::move(checked.file));
    case ImageFormat::Pic:
        return std::make_unique<PicImage>(path);
    case ImageFormat::Raster:
        // Leaves the switch for the raster reader below.
        break;
    }
    return std::make_unique<RasterImage>(path);
}

} // namespace formats
