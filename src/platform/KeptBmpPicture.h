#pragma once

#include "BmpFile.h"
#include "FileVersion.h"

#include <QPoint>
#include <QSize>

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The part of a BMP picture that loadVisibleBmp reads, kept from one call to the next while
// the file, the surface's size and the placement stay the same: a picture drawn again and again
// (the background of every evaluation run) is decoded once. A file changed less than
// kSettlingTime before its reading began is not kept, since a write in the same tick of the
// file system's clock would leave its times as they were.
class KeptBmpPicture {
  public:
    static constexpr std::time_t kSettlingTime = 2;

    // As loadVisibleBmp; raises what it raises, and then keeps nothing. A picture drawn from
    // what was kept comes in the 32-bit colours of Bitmap::fromImage, so that drawing it is a copy.
    PicturePart load(const std::string& fileName, int surfaceWidth, int surfaceHeight,
                     const std::function<QPoint(QSize)>& placement);
    // Lets the kept picture go.
    void release();

  private:
    bool holds(const std::string& fileName, int surfaceWidth, int surfaceHeight,
               const std::function<QPoint(QSize)>& placement) const;

    std::optional<FileVersion> version_;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    QSize pictureSize_;
    QPoint corner_;
    PicturePart part_;
};

} // namespace platform
