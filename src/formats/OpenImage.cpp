#include "OpenImage.h"

#include "FitsImage.h"
#include "ImageFormat.h"
#include "PicImage.h"
#include "RasterImage.h"

namespace formats {

std::unique_ptr<ImageSource> OpenImage(const std::string& path) {
    switch (FormatOf(path)) {
    case ImageFormat::Fits:
        return std::make_unique<FitsImage>(path);
    case ImageFormat::Pic:
        return std::make_unique<PicImage>(path);
    case ImageFormat::Raster:
        break;
    }
    return std::make_unique<RasterImage>(path);
}

} // namespace formats
