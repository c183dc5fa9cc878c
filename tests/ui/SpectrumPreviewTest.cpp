#include "ui/SpectrumPreview.h"

#include "formats/ImageSource.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdint>

namespace {

// An image of four vertical bands, 1000, 2000, 3000 and 4000 from left to right, of any
// declared size; it counts the samples asked of it.
class BandedImage : public formats::ImageSource {
  public:
    BandedImage(std::uint64_t width, std::uint64_t height) : ImageSource("streifen.fits") {
        width_ = width;
        height_ = height;
    }

    void readRect(std::uint64_t, std::size_t rowCount, std::uint64_t firstColumn,
                  std::size_t columnCount, std::uint16_t* samples) const override {
        for (std::size_t row = 0; row < rowCount; ++row) {
            for (std::size_t column = 0; column < columnCount; ++column) {
                const std::uint64_t band = (firstColumn + column) / (width_ / 4);
                *samples++ = static_cast<std::uint16_t>(1000 * (band + 1));
            }
        }
        samplesRead += rowCount * columnCount;
    }

    mutable std::uint64_t samplesRead = 0;
};

class SpectrumPreviewTest : public ::testing::TestWithParam<std::uint64_t> {};

// The bands come out as four grey steps whatever the width; of a row wider than any file the
// program could sum (as a damaged header may declare), only the sampled pixels are read.
TEST_P(SpectrumPreviewTest, samplesTheBandsOfARowWithoutReadingItWhole) {
    const BandedImage image(GetParam(), GetParam() / 2);
    const QImage preview = MakeSpectrumPreview(image, formats::ProfileSettings{}, 320, 160);
    ASSERT_EQ(preview.width(), 320);
    ASSERT_EQ(preview.height(), 160);
    const int greys[] = {0, 85, 170, 255};
    for (int band = 0; band < 4; ++band) {
        EXPECT_EQ(preview.pixelColor(40 + 80 * band, 80),
                  QColor(greys[band], greys[band], greys[band]))
            << "band " << band;
    }
    if (GetParam() > 320 * 160) {
        EXPECT_LE(image.samplesRead, 320u * 160u);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SpectrumPreviewTest,
                         ::testing::Values(std::uint64_t{640}, std::uint64_t{1} << 40),
                         [](const auto& info) {
                             return std::string(info.param == 640 ? "ordinary" : "declaredHuge");
                         });

} // namespace
