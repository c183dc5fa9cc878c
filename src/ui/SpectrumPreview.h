#pragma once

#include "formats/ProfileExtraction.h"

#include <QImage>

namespace formats {
class ImageSource;
}

// A small grey picture of an image, turned as `settings` say, with the band of rows and the
// used columns framed in red, at most `maxWidth` × `maxHeight` pixels. Made from a few sampled
// rows of the file, so that a large image is not read whole; the grey levels span the
// samples' own range.
QImage MakeSpectrumPreview(const formats::ImageSource& image,
                           const formats::ProfileSettings& settings, int maxWidth, int maxHeight);
