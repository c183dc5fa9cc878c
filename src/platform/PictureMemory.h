#pragma once

#include <QImage>
#include <QSize>

namespace platform {

// The most memory one picture may take while it is decoded and made a bitmap, from any
// source. The drawing surface is never larger than the screen, so a picture beyond this could
// not be shown whole anyway.
constexpr qint64 kMaxPictureBytes = qint64{300} << 20;

// Whether a picture of this size, decoded into `decodedFormat`, can be decoded and made a
// bitmap within kMaxPictureBytes. Asked before decoding; an unknown format counts as the
// largest.
bool pictureFitsInMemory(QSize size, QImage::Format decodedFormat);
// The same when only `keptPixels` of the decoded picture are made a bitmap.
bool pictureFitsInMemory(QSize size, QImage::Format decodedFormat, qint64 keptPixels);

} // namespace platform
