#include "platform/Bitmap.h"
#include "platform/BlankPictures.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>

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

// A picture from another program may be transparent in parts: they show the drawing's white
// background through them, as any viewer shows them on white, not the black that their colour
// values alone give.
TEST(Bitmap, TransparentPartsOfAPictureAreWhite) {
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(255, 0, 0, 128));
    picture.setPixel(2, 0, qRgba(0, 0, 200, 255));

    const auto bitmap = Bitmap::fromImage(picture);

    EXPECT_FALSE(bitmap->isMonochrome());
    EXPECT_EQ(bitmap->canvas().pixel(0, 0), platform::kWhite);
    const platform::Rgb half = bitmap->canvas().pixel(1, 0);
    EXPECT_EQ(platform::redOf(half), 255);
    EXPECT_NEAR(platform::greenOf(half), 127, 1);
    EXPECT_NEAR(platform::blueOf(half), 127, 1);
    EXPECT_EQ(bitmap->canvas().pixel(2, 0), makeRgb(0, 0, 200));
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

// Pictures of screen size and larger have pixel memory of their own making, made white ahead
// of time on another thread or when the bitmap is made; it must behave as Qt's own: white
// everywhere, written in place, copied on write, kept while a copy lives, and each bitmap's own.
class LargeBitmap : public testing::TestWithParam<std::tuple<std::pair<int, int>, bool>> {};

TEST_P(LargeBitmap, IsWhiteWritableAndSharedOnlyUntilWritten) {
    const auto [size, prepared] = GetParam();
    const auto [width, height] = size;
    if (prepared) {
        platform::prepareBlankPictures(width, height, 2);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (platform::readyBlankPictures(width, height) < 2 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(platform::readyBlankPictures(width, height), 2);
    }
    auto bitmap = std::make_unique<Bitmap>(width, height, Bitmap::Format::Color32);
    // The second prepared picture is another bitmap's, and the first stays this one's.
    const Bitmap other(width, height, Bitmap::Format::Color32);
    if (prepared) {
        EXPECT_EQ(platform::readyBlankPictures(width, height), 0);
    }
    ASSERT_EQ(bitmap->width(), width);
    ASSERT_EQ(bitmap->height(), height);
    const QImage& image = bitmap->image();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(row[x], 0xFFFFFFFFu) << x << "," << y;
        }
    }

    const QImage copyBeforeDrawing = bitmap->image();
    bitmap->canvas().setPixel(0, 0, platform::kBlack);
    bitmap->canvas().setPixel(width - 1, height - 1, platform::kBlack);
    EXPECT_EQ(bitmap->canvas().pixel(0, 0), platform::kBlack);
    EXPECT_EQ(bitmap->canvas().pixel(width - 1, height - 1), platform::kBlack);
    EXPECT_EQ(copyBeforeDrawing.pixel(width - 1, height - 1), 0xFFFFFFFFu);
    EXPECT_EQ(other.image().pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(other.image().pixel(width - 1, height - 1), 0xFFFFFFFFu);

    const QImage copyAfterDrawing = bitmap->image();
    bitmap.reset();
    EXPECT_EQ(copyAfterDrawing.pixel(width - 1, height - 1), qRgb(0, 0, 0));
    EXPECT_EQ(copyAfterDrawing.pixel(0, 1), 0xFFFFFFFFu);
}

// Pictures prepared for bitmaps that were made before them (a large screen's picture may take
// longer to make than the window) are released once they are no longer wanted, those ready
// as those still being made, instead of being kept unused to the end.
TEST(LargeBitmap, PicturesNoLongerWantedAreReleased) {
    constexpr int kWidth = 4096;
    constexpr int kHeight = 2048;
    for (const bool waitForTheFirst : {false, true}) {
        platform::prepareBlankPictures(kWidth, kHeight, 2);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitForTheFirst && platform::readyBlankPictures(kWidth, kHeight) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const Bitmap made(kWidth, kHeight, Bitmap::Format::Color32);
        platform::releaseBlankPictures();
        while (platform::makingBlankPictures() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(platform::makingBlankPictures()) << waitForTheFirst;
        EXPECT_EQ(platform::readyBlankPictures(kWidth, kHeight), 0) << waitForTheFirst;
        EXPECT_EQ(made.image().pixel(0, 0), 0xFFFFFFFFu) << waitForTheFirst;
        EXPECT_EQ(made.image().pixel(kWidth - 1, kHeight - 1), 0xFFFFFFFFu) << waitForTheFirst;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LargeBitmap,
    testing::Combine(testing::Values(std::pair{1280, 800}, std::pair{1024, 512},
                                     std::pair{1023, 513}, std::pair{1, 600000},
                                     std::pair{3001, 1999}),
                     testing::Bool()));

} // namespace
