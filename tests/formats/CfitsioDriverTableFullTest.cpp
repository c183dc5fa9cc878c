// A CFITSIO whose table of file drivers has no room for the program's own: FITS images are
// still read, through the library's disk driver. A process of its own, since the table is the
// library's and cannot be emptied again.

#include "ImageFiles.h"
#include "support/TestFiles.h"

#include "formats/OpenImage.h"
#include "formats/ProfileExtraction.h"

#include <gtest/gtest.h>

// The library's own header of its internals, which declares the drivers' registration, is no
// C++ header.
extern "C" {
#include <fitsio2.h>
}

#include <string>
#include <vector>

namespace {

// Takes every place left in CFITSIO's driver table; returns how many it took.
int fillDriverTable() {
    fits_init_cfitsio();
    int taken = 0;
    for (; taken < 100; ++taken) {
        std::string prefix = "filler" + std::to_string(taken) + "://";
        if (fits_register_driver(prefix.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr) != 0) {
            break;
        }
    }
    return taken;
}

class FullDriverTableTest : public ::testing::TestWithParam<int> {};

TEST_P(FullDriverTableTest, imagesAreReadThroughTheDiskDriver) {
    static const int taken = fillDriverTable();
    ASSERT_LT(taken, 100) << "CFITSIO took every driver offered";
    constexpr int kWidth = 300;
    constexpr int kHeight = 4000;
    const ScratchFolder folder;
    const std::string name = folder.file("image.fits");
    const std::vector<std::uint16_t> samples = rampSamples(kWidth, kHeight);
    std::vector<double> values(samples.begin(), samples.end());
    FitsFile layout;
    layout.bitpix = GetParam();
    layout.bzero = GetParam() == SHORT_IMG ? 32768 : 0;
    layout.axes = {kWidth, kHeight};
    writeFits(name, layout, values);

    const auto image = formats::OpenImage(name);
    const formats::ProfileSettings checked =
        formats::CheckedSettings(*image, formats::ProfileSettings{}, 765);
    const formats::ProfileSums sums = formats::SumProfileColumns(*image, checked, 4);
    ASSERT_EQ(sums.width(), std::size_t{kWidth});
    for (std::size_t column = 0; column < kWidth; ++column) {
        std::uint64_t expected = 0;
        for (std::size_t row = 0; row < kHeight; ++row) {
            expected += samples[row * kWidth + column];
        }
        ASSERT_EQ(sums.sum(column), expected) << column;
    }
}

INSTANTIATE_TEST_SUITE_P(StoredTypes, FullDriverTableTest, ::testing::Values(SHORT_IMG, LONG_IMG),
                         [](const auto& info) {
                             return std::string(info.param == SHORT_IMG ? "camera" : "int32");
                         });

} // namespace
