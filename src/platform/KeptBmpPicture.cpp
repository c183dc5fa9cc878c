/*
 * Keeps one decoded picture part together with the conditions it was made under: file version,
 * surface size and corner. While holds finds them unchanged, load returns that part; otherwise it
 * drops the part, reads the file again and keeps the result only if the file's times had settled
 * before the reading began.
 */
#include "KeptBmpPicture.h"

#include "Bitmap.h"

#include <cstdint>
#include <time.h>

namespace platform {

namespace {

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

timespec now() {
    timespec time{};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return time;
}

// Whether both of the file's times lie at least the settling time before `readingBegan`.
bool settled(const FileVersion& version, const timespec& readingBegan) {
    // With the settling time of 2 s, a reading begun at 100 s counts times up to 98 s as settled,
    // but not 98.5 s.
    const std::int64_t earliestUnsettled =
        nanoseconds(readingBegan) - std::int64_t{KeptBmpPicture::kSettlingTime} * 1'000'000'000;
    return nanoseconds(version.changed) <= earliestUnsettled &&
           nanoseconds(version.modified) <= earliestUnsettled;
}

} // namespace

bool KeptBmpPicture::holds(const std::string& fileName, int surfaceWidth, int surfaceHeight,
                           const std::function<QPoint(QSize)>& placement) const {
    if (!version_ || surfaceWidth != surfaceWidth_ || surfaceHeight != surfaceHeight_) {
        return false;
    }
    const std::optional<FileVersion> now = versionOf(fileName);
    // An equal version means the kept picture size still applies, so placement can be asked
    // without opening the file.
    return now && *now == *version_ && placement(pictureSize_) == corner_;
}

PicturePart KeptBmpPicture::load(const std::string& fileName, int surfaceWidth, int surfaceHeight,
                                 const std::function<QPoint(QSize)>& placement) {
    if (holds(fileName, surfaceWidth, surfaceHeight, placement)) {
        if (!part_.picture.isNull() && part_.picture.format() != QImage::Format_RGB32) {
            // Converted at the first reuse rather than at loading, so a picture drawn once is
            // spared the work; the result replaces the kept part.
            part_.picture = Bitmap::opaquePixels(part_.picture);
        }
        return part_;
    }
    // Dropped before the reading, so that nothing outdated stays behind if loadVisibleBmp throws.
    release();
    // Taken before the file is read, so a write during the reading counts as unsettled.
    const timespec readingBegan = now();
    std::optional<FileVersion> version;
    QSize pictureSize;
    QPoint corner;
    PicturePart part = loadVisibleBmp(
        fileName, surfaceWidth, surfaceHeight,
        [&](QSize size) {
            pictureSize = size;
            corner = placement(size);
            return corner;
        },
        &version);
    if (version && settled(*version, readingBegan)) {
        version_ = version;
        surfaceWidth_ = surfaceWidth;
        surfaceHeight_ = surfaceHeight;
        pictureSize_ = pictureSize;
        corner_ = corner;
        part_ = part;
    }
    return part;
}

void KeptBmpPicture::release() {
    version_.reset();
    part_ = {};
}

} // namespace platform
