// Puts arbitrary data on the clipboard, as another program might, and pastes it the way
// "Clipboard -> Bitmap" does. What the paste accepts is drawn on and copied back as
// "Bitmap -> ClipBoard" does; pasting that copy must give the same bitmap again. What it
// refuses must be refused with the program's clipboard error.
//
// The first byte chooses how the rest reaches the clipboard: as a PNG (0) or BMP (1) file, as
// another program offers it, which the paste decodes under its memory bound (fuzz/run.sh runs
// the target under a memory limit that catches any picture the bound lets through), as a picture in
// one of Qt's pixel formats (2), as data of a named type that is no decoded picture (3), or not at
// all (4).

#include "OffscreenGui.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kLargestSide = 256;

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    QByteArray rest() const {
        return QByteArray(reinterpret_cast<const char*>(data_ + offset_),
                          static_cast<qsizetype>(size_ - std::min(offset_, size_)));
    }
    // Fills `bytes` from the input, over and over; zeros when the input is spent.
    void fill(uchar* bytes, std::size_t count) {
        const std::size_t left = size_ - std::min(offset_, size_);
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] = left == 0 ? 0 : data_[offset_ + i % left];
        }
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

void offerPictureFile(QMimeData& offer, const QByteArray& bytes, const char* format) {
    offer.setData(QLatin1String("image/") + QLatin1String(format), bytes);
}

void offerRawPicture(QMimeData& offer, Input& input) {
    const auto format = static_cast<QImage::Format>(1 + input.byte() % (QImage::NImageFormats - 1));
    const int width = 1 + input.byte() % kLargestSide;
    const int height = 1 + input.byte() % kLargestSide;
    QImage picture(width, height, format);
    if (picture.isNull()) {
        return;
    }
    if (picture.depth() <= 8 && format != QImage::Format_Alpha8 &&
        format != QImage::Format_Grayscale8) {
        QList<QRgb> colors(1 + input.byte() % 256);
        input.fill(reinterpret_cast<uchar*>(colors.data()),
                   static_cast<std::size_t>(colors.size()) * sizeof(QRgb));
        picture.setColorTable(colors);
    }
    input.fill(picture.bits(), static_cast<std::size_t>(picture.sizeInBytes()));
    offer.setImageData(picture);
}

void offerOtherData(QMimeData& offer, Input& input) {
    static const std::array<const char*, 5> types = {
        "text/plain", "image/svg+xml", "application/x-qt-image", "image/png", "image/bmp"};
    const char* type = types[input.byte() % types.size()];
    offer.setData(QLatin1String(type), input.rest());
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startOffscreenGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    auto offer = std::make_unique<QMimeData>();
    switch (input.byte() % 5) {
    case 0:
        offerPictureFile(*offer, input.rest(), "png");
        break;
    case 1:
        offerPictureFile(*offer, input.rest(), "bmp");
        break;
    case 2:
        offerRawPicture(*offer, input);
        break;
    case 3:
        offerOtherData(*offer, input);
        break;
    default:
        break;
    }
    QGuiApplication::clipboard()->setMimeData(offer.release());

    std::unique_ptr<platform::Bitmap> pasted;
    try {
        pasted = platform::pasteFromClipboard();
    } catch (const platform::ClipboardError&) {
        return 0;
    }
    platform::Canvas& canvas = pasted->canvas();
    // Drawn over the first corner only: a line across a picture of millions of pixels a side
    // would cost the target more than the paste it checks.
    const int width = std::min(pasted->width(), kLargestSide);
    const int height = std::min(pasted->height(), kLargestSide);
    canvas.setPenColor(platform::makeRgb(200, 30, 30));
    canvas.polyline(-5, -5, width + 5, height + 5);
    canvas.setBrushColor(platform::makeRgb(0, 0, 200));
    canvas.fillRect({1, 1, width - 1, 3});

    platform::copyToClipboard(*pasted);
    const auto again = platform::pasteFromClipboard();
    require(again->format() == pasted->format());
    require(again->image() == pasted->image());
    return 0;
}
