#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QImage>

using platform::Bitmap;
using platform::makeRgb;

namespace {

TEST(Bitmap, NewBitmapIsWhiteAtItsSize) {
    Bitmap bitmap(7, 3, Bitmap::Format::Color32);
    ASSERT_EQ(bitmap.width(), 7);
    ASSERT_EQ(bitmap.height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(bitmap.canvas().pixel(x, y), platform::kWhite) << x << "," << y;
        }
    }
}

TEST(Bitmap, NegativeSizeGivesAnEmptyBitmap) {
    Bitmap bitmap(-4, 5, Bitmap::Format::Monochrome);
    EXPECT_EQ(bitmap.width(), 0);
    EXPECT_EQ(bitmap.canvas().pixel(0, 0), platform::Canvas::kInvalidColor);
    bitmap.canvas().fillRect({0, 0, 10, 10});
}

TEST(Bitmap, ColourPictureBecomesAColourBitmapWithItsPixels) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(200, 100, 50));

    const auto bitmap = Bitmap::fromImage(picture);

    EXPECT_FALSE(bitmap->isMonochrome());
    EXPECT_EQ(bitmap->canvas().pixel(0, 0), makeRgb(10, 20, 30));
    EXPECT_EQ(bitmap->canvas().pixel(2, 1), makeRgb(200, 100, 50));
}

// A one-bit picture is a monochrome bitmap only when its colours are black and white; other
// colours are kept in a colour bitmap.
TEST(Bitmap, OneBitPictureIsMonochromeOnlyInBlackAndWhite) {
    for (const bool blackAndWhite : {true, false}) {
        QImage picture(4, 1, QImage::Format_Mono);
        const QRgb first = blackAndWhite ? qRgb(255, 255, 255) : qRgb(0, 0, 140);
        const QRgb second = blackAndWhite ? qRgb(0, 0, 0) : qRgb(250, 250, 120);
        picture.setColorTable({first, second});
        for (int x = 0; x < 4; ++x) {
            picture.setPixel(x, 0, x == 1 || x == 2 ? 1 : 0);
        }

        const auto bitmap = Bitmap::fromImage(picture);

        EXPECT_EQ(bitmap->isMonochrome(), blackAndWhite);
        for (int x = 0; x < 4; ++x) {
            const QRgb expected = x == 1 || x == 2 ? second : first;
            EXPECT_EQ(bitmap->canvas().pixel(x, 0),
                      makeRgb(qRed(expected), qGreen(expected), qBlue(expected)))
                << x;
        }
    }
}

} // namespace
