#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

class QImageReader;

namespace platform {

// The BMP header's compression values of run-length coded pixels, 8 and 4 bits a pixel.
constexpr std::int64_t kRunLength8 = 1;
constexpr std::int64_t kRunLength4 = 2;

// Whether `header`, the first bytes of a file or of data offered as one, is that of a BMP
// picture whose pixels are run-length coded.
bool runLengthCoded(const QByteArray& header);

// Reads the reader's picture; a null one where it cannot. Run-length records may skip pixels or
// end the picture early, and the decoder leaves the pixels they do not reach as the memory held
// them, other colours at each read. Such a picture is decoded into a cleared one of its size
// and format, which the decoder keeps: those pixels take the palette's first colour.
QImage readWithSkippedPixelsCleared(QImageReader& reader, const QByteArray& header);

} // namespace platform
