#include "Canvas.h"

#include "Bitmap.h"
#include "TextStamps.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

QRgb toQRgb(Rgb color) {
    return qRgb(redOf(color), greenOf(color), blueOf(color));
}
Rgb fromQRgb(QRgb color) {
    return makeRgb(qRed(color), qGreen(color), qBlue(color));
}

QFont toQFont(const Font& font) {
    QFont qfont(QString::fromStdString(font.name));
    qfont.setPixelSize(std::max(1, std::abs(font.height)));
    qfont.setBold(font.bold);
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setHintingPreference(QFont::PreferFullHinting);
    return qfont;
}

Rect clipped(const Rect& rect, int width, int height) {
    return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
            std::min(rect.bottom, height)};
}

__extension__ typedef __int128 Wide;

// The minor-axis offset of the steps of a line whose major axis moves `major` pixels and whose
// minor axis moves `minor` pixels (0 <= minor <= major, major > 0): the nearest pixel, halves
// away from the start, that is (2 * step * minor + major) div (2 * major). Kept as quotient and
// remainder from step to step, so that a step costs an addition, not a division.
class MinorOffset {
  public:
    MinorOffset(std::int64_t firstStep, std::int64_t major, std::int64_t minor)
        : twiceMajor_(2 * major), twiceMinor_(2 * minor) {
        if (firstStep == 0) {
            remainder_ = major;
        } else {
            // 2 * step * minor can pass 64 bits for lines that start far off the surface.
            const Wide numerator = Wide{twiceMinor_} * firstStep + major;
            offset_ = static_cast<std::int64_t>(numerator / twiceMajor_);
            remainder_ = static_cast<std::int64_t>(numerator % twiceMajor_);
        }
    }
    std::int64_t value() const { return offset_; }
    void next() {
        remainder_ += twiceMinor_;
        if (remainder_ >= twiceMajor_) {
            remainder_ -= twiceMajor_;
            ++offset_;
        }
    }

  private:
    std::int64_t twiceMajor_;
    std::int64_t twiceMinor_;
    std::int64_t offset_ = 0;
    std::int64_t remainder_ = 0;
};

// The pixel memory of a detached 32-bit image, taken once for many pixels.
struct Pixels {
    explicit Pixels(QImage& image)
        : bits(image.bits()), bytesPerLine(image.bytesPerLine()), width(image.width()),
          height(image.height()) {}
    QRgb* row(std::int64_t y) const { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); }

    uchar* bits;
    qsizetype bytesPerLine;
    int width;
    int height;
};

// Sets the pixels of one line of Canvas::polyline on `pixels` in `color`; whether it set any.
bool rasterise(const Pixels& pixels, QRgb color, Point from, Point to) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    if (adx == 0 && ady == 0) {
        return false;
    }
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const std::int64_t majorStart = xMajor ? from.x : from.y;
    const std::int64_t minorStart = xMajor ? from.y : from.x;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t majorExtent = xMajor ? pixels.width : pixels.height;
    const std::int64_t minorExtent = xMajor ? pixels.height : pixels.width;

    // Visit only the steps whose major coordinate lies on the surface.
    std::int64_t firstStep = 0;
    std::int64_t lastStep = major - 1;
    if (majorSign > 0) {
        firstStep = std::max(firstStep, -majorStart);
        lastStep = std::min(lastStep, majorExtent - 1 - majorStart);
    } else {
        firstStep = std::max(firstStep, majorStart - (majorExtent - 1));
        lastStep = std::min(lastStep, majorStart);
    }
    if (firstStep > lastStep) {
        return false;
    }
    bool drewAny = false;
    MinorOffset offset(firstStep, major, minor);
    for (std::int64_t step = firstStep; step <= lastStep; ++step, offset.next()) {
        const std::int64_t majorPos = majorStart + majorSign * step;
        const std::int64_t minorPos = minorStart + minorSign * offset.value();
        if (minorPos < 0 || minorPos >= minorExtent) {
            continue;
        }
        const std::int64_t x = xMajor ? majorPos : minorPos;
        const std::int64_t y = xMajor ? minorPos : majorPos;
        pixels.row(y)[x] = color;
        drewAny = true;
    }
    return drewAny;
}

} // namespace

Canvas::Canvas(Bitmap& surface) : surface_(surface), stamps_(std::make_unique<TextStamps>()) {}

Canvas::~Canvas() = default;

QImage& Canvas::image() {
    return surface_.image();
}
const QImage& Canvas::image() const {
    return surface_.image();
}

int Canvas::width() const {
    return image().width();
}
int Canvas::height() const {
    return image().height();
}
bool Canvas::isMonochrome() const {
    return surface_.isMonochrome();
}

Rgb Canvas::reduced(Rgb color) const {
    if (!isMonochrome()) {
        return color;
    }
    const int luminance = (redOf(color) * 30 + greenOf(color) * 59 + blueOf(color) * 11) / 100;
    return luminance >= 128 ? kWhite : kBlack;
}

void Canvas::notifyChanged() {
    if (changed_) {
        changed_();
    }
}

void Canvas::setPixel(int x, int y, Rgb color) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    reinterpret_cast<QRgb*>(image().scanLine(y))[x] = toQRgb(reduced(color));
    notifyChanged();
}

Rgb Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return kInvalidColor;
    }
    return fromQRgb(image().pixel(x, y));
}

void Canvas::setPixels(std::span<const Point> points, Rgb color) {
    const Pixels pixels(image());
    const QRgb value = toQRgb(reduced(color));
    bool drewAny = false;
    for (const Point& point : points) {
        if (point.x < 0 || point.y < 0 || point.x >= pixels.width || point.y >= pixels.height) {
            continue;
        }
        pixels.row(point.y)[point.x] = value;
        drewAny = true;
    }
    if (drewAny) {
        notifyChanged();
    }
}

Rgb Canvas::shown(Rgb color) const {
    if (width() == 0 || height() == 0) {
        return kInvalidColor;
    }
    return fromQRgb(toQRgb(reduced(color)));
}

void Canvas::polyline(int x1, int y1, int x2, int y2) {
    const Point ends[] = {{x1, y1}, {x2, y2}};
    polylineThrough(ends);
}

void Canvas::polylineThrough(std::span<const Point> points) {
    if (penStyle_ == PenStyle::Clear || points.size() < 2) {
        return;
    }
    const QRgb color = toQRgb(reduced(penColor_));
    // One detach for all the lines; the image cannot be shared while they are drawn.
    const Pixels pixels(image());
    bool drewAny = false;
    for (std::size_t index = 1; index < points.size(); ++index) {
        drewAny = rasterise(pixels, color, points[index - 1], points[index]) || drewAny;
    }
    if (drewAny) {
        notifyChanged();
    }
}

void Canvas::fillRect(const Rect& rect) {
    const Rect area = clipped(rect, width(), height());
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    const QRgb color = toQRgb(reduced(brushColor_));
    QImage& pixels = image();
    // The first row is filled pixel by pixel, the others are block copies of it.
    auto* first = reinterpret_cast<QRgb*>(pixels.scanLine(area.top)) + area.left;
    const auto count = static_cast<std::size_t>(area.right - area.left);
    std::fill_n(first, count, color);
    for (int y = area.top + 1; y < area.bottom; ++y) {
        std::memcpy(reinterpret_cast<QRgb*>(pixels.scanLine(y)) + area.left, first,
                    count * sizeof(QRgb));
    }
    notifyChanged();
}

void Canvas::frameRect(const Rect& rect) {
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        return;
    }
    fillRect({rect.left, rect.top, rect.right, rect.top + 1});
    fillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom});
    fillRect({rect.left, rect.top, rect.left + 1, rect.bottom});
    fillRect({rect.right - 1, rect.top, rect.right, rect.bottom});
}

TextSize Canvas::textExtent(const std::string& text) const {
    if (lastMeasured_ && lastMeasured_->text == text && lastMeasured_->font == font_) {
        return lastMeasured_->size;
    }
    const QFontMetrics metrics(toQFont(font_));
    const TextSize size{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
    lastMeasured_ = MeasuredText{font_, text, size};
    return size;
}

void Canvas::textOut(int x, int y, const std::string& text) {
    const TextSize size = textExtent(text);
    const Rect cell{x, y, x + size.width, y + size.height};
    fillRect(cell);
    if (text.empty() || width() == 0 || height() == 0) {
        return;
    }
    // Glyphs may reach beyond the cell, so they are drawn in the surface's own colour.
    const QRgb color = toQRgb(reduced(font_.color));
    if (const std::vector<Point>* glyphs = stamps_->find(font_, color, text)) {
        const Pixels pixels(image());
        for (const Point& offset : *glyphs) {
            const long long px = static_cast<long long>(x) + offset.x;
            const long long py = static_cast<long long>(y) + offset.y;
            if (px >= 0 && py >= 0 && px < pixels.width && py < pixels.height) {
                pixels.row(py)[px] = color;
            }
        }
    } else {
        const QFont qfont = toQFont(font_);
        paintGlyphs(image(), x, y, qfont, color, text);
        stamps_->drawnAfresh(font_, qfont, color, text, size);
    }
    notifyChanged();
}

void Canvas::copyRect(int destX, int destY, const Canvas& source, const Rect& sourceRect) {
    Rect from = clipped(sourceRect, source.width(), source.height());
    // Source columns whose destination lies on this surface.
    const long long shiftX = static_cast<long long>(destX) - sourceRect.left;
    from.left = static_cast<int>(std::max<long long>(from.left, -shiftX));
    from.right = static_cast<int>(std::min<long long>(from.right, width() - shiftX));
    if (from.left >= from.right) {
        return;
    }
    // Copying within one surface must read every pixel before it is overwritten.
    const QImage sourcePixels = &source == this ? image().copy() : QImage();
    const QImage& sourceImage = &source == this ? sourcePixels : source.image();
    QImage& pixels = image();
    const int count = from.right - from.left;
    const auto firstColumn = static_cast<int>(from.left + shiftX);
    for (int sy = from.top; sy < from.bottom; ++sy) {
        const long long dy = destY + static_cast<long long>(sy - sourceRect.top);
        if (dy < 0 || dy >= height()) {
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(sourceImage.constScanLine(sy)) + from.left;
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(static_cast<int>(dy))) + firstColumn;
        if (isMonochrome()) {
            std::transform(in, in + count, out,
                           [this](QRgb pixel) { return toQRgb(reduced(fromQRgb(pixel))); });
        } else {
            std::copy(in, in + count, out);
        }
    }
    notifyChanged();
}

void Canvas::draw(int x, int y, const Bitmap& bitmap) {
    copyRect(x, y, bitmap.canvas(), {0, 0, bitmap.width(), bitmap.height()});
}

void Canvas::drawPicture(int x, int y, const QImage& picture) {
    const bool indexed = picture.format() == QImage::Format_Indexed8;
    const bool ownColors = picture.format() == QImage::Format_RGB32;
    if ((!indexed && !ownColors) || isMonochrome()) {
        draw(x, y, *Bitmap::fromImage(picture));
        return;
    }
    // Picture columns and rows that land on this surface.
    const int left = static_cast<int>(std::max<long long>(0, -static_cast<long long>(x)));
    const int right =
        static_cast<int>(std::min<long long>(picture.width(), static_cast<long long>(width()) - x));
    const int top = static_cast<int>(std::max<long long>(0, -static_cast<long long>(y)));
    const int bottom = static_cast<int>(
        std::min<long long>(picture.height(), static_cast<long long>(height()) - y));
    if (left >= right || top >= bottom) {
        return;
    }
    const Pixels pixels(image());
    if (ownColors) {
        // Already in the surface's colours: a copy of each row.
        for (int row = top; row < bottom; ++row) {
            const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
            std::copy(in + left, in + right, pixels.row(y + row) + x + left);
        }
        notifyChanged();
        return;
    }
    // An 8-bit picture goes onto a colour surface through its colour table, without the 32-bit
    // copy of the whole picture that a bitmap would be. The table's colours are the ones a
    // bitmap's pixels take for each index, so the pixels are those of draw().
    QImage indices(256, 1, QImage::Format_Indexed8);
    indices.setColorTable(picture.colorTable());
    for (int index = 0; index < 256; ++index) {
        indices.scanLine(0)[index] = static_cast<uchar>(index);
    }
    const QImage colors = Bitmap::opaquePixels(indices);
    const auto* colorOf = reinterpret_cast<const QRgb*>(colors.constScanLine(0));
    for (int row = top; row < bottom; ++row) {
        const uchar* in = picture.constScanLine(row);
        std::transform(in + left, in + right, pixels.row(y + row) + x + left,
                       [colorOf](uchar index) { return colorOf[index]; });
    }
    notifyChanged();
}

} // namespace platform
