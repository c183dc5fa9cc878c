/*
 * Writes small integer FITS images with a BLANK key through CFITSIO, opens them with
 * formats::OpenImage and compares the samples with ones worked out by hand. The writer puts raw
 * stored values into the file, so a case can place the blank wherever it likes in the stored
 * range. A separate test builds a bare header by hand, with no data behind it, and expects an
 * ImageError.
 */
#include "support/TestFiles.h"

#include "formats/ImageError.h"
#include "formats/OpenImage.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// CFITSIO calls do nothing once the status they are handed is non-zero, so a chain of them can
// share one status and be checked once at its end.
void check(int status) {
    if (status != 0) {
        char text[FLEN_STATUS] = {};
        fits_get_errstatus(status, text);
        throw std::runtime_error(text);
    }
}

// A 4 × 2 image of the stored (raw) values, with BLANK and BZERO as given.
void writeWithBlank(const std::string& path, int bitpix, double bzero, long blank,
                    const std::vector<long>& stored) {
    fitsfile* file = nullptr;
    int status = 0;
    // The diskfile variant takes the path literally, without CFITSIO's extended file name syntax.
    fits_create_diskfile(&file, path.c_str(), &status);
    long axes[2] = {4, 2};
    fits_create_img(file, bitpix, 2, axes, &status);
    fits_write_key(file, TLONG, "BLANK", &blank, nullptr, &status);
    // A header without BZERO means 0, so the key is left out then.
    if (bzero != 0) {
        fits_write_key(file, TDOUBLE, "BZERO", &bzero, nullptr, &status);
    }
    // Switches off scaling for the writes below while BZERO stays in the header. Without it
    // CFITSIO would subtract BZERO from the values, and they would no longer be the stored ones.
    fits_set_bscale(file, 1.0, 0.0, &status);
    std::vector<long> values = stored;
    fits_write_img(file, TLONG, 1, static_cast<LONGLONG>(values.size()), values.data(), &status);
    // Closing also runs after an earlier error and keeps that error's status, so the file is
    // released before check throws.
    fits_close_file(file, &status);
    check(status);
}

std::vector<std::uint16_t> allSamples(const formats::ImageSource& image) {
    std::vector<std::uint16_t> samples(image.width() * image.height());
    image.readRect(0, image.height(), 0, image.width(), samples.data());
    return samples;
}

struct BlankCase {
    // Becomes part of the test's name, so letters, digits and underscores only.
    const char* name;
    int bitpix;
    double bzero;
    long blank; // stored value
    std::vector<long> stored;
    std::vector<std::uint16_t> samples;
};

// GoogleTest finds this by the parameter's type and prints the name instead of the raw bytes.
void PrintTo(const BlankCase& blankCase, std::ostream* out) {
    *out << blankCase.name;
}

class FitsBlankTest : public ::testing::TestWithParam<BlankCase> {};

// Integer images with blank pixels are read, the blank ones as the smallest value, whatever
// value the file stores for them.
TEST_P(FitsBlankTest, blankPixelsTakeTheSmallestValue) {
    const ScratchFolder folder;
    const std::string path = folder.file("blank.fits");
    writeWithBlank(path, GetParam().bitpix, GetParam().bzero, GetParam().blank, GetParam().stored);
    const auto image = formats::OpenImage(path);
    EXPECT_EQ(allSamples(*image), GetParam().samples);
    // The second row read by itself must still use the smallest value of the whole image. In
    // BytesWithBlank its own smallest value is 12, yet its blank has to come back as 9 from the
    // first row.
    std::vector<std::uint16_t> secondRow(4);
    image->readRect(1, 1, 0, 4, secondRow.data());
    EXPECT_EQ(secondRow,
              std::vector<std::uint16_t>(GetParam().samples.begin() + 4, GetParam().samples.end()));
}

// In CameraBlankAtTheTop the stored 32767 would be 32767 + 32768 = 65535, the brightest sample. As
// a blank it becomes 10, the smallest of the others, from the stored -32768 + 10.
INSTANTIATE_TEST_SUITE_P(
    Bitpix, FitsBlankTest,
    ::testing::Values(BlankCase{"SignedBlankBelowZero",
                                SHORT_IMG,
                                0,
                                -32768,
                                {-32768, 3, 100, 1000, 5, 6, 7, 8},
                                {3, 3, 100, 1000, 5, 6, 7, 8}},
                      BlankCase{"LongBlankMinusOne",
                                LONG_IMG,
                                0,
                                -1,
                                {-1, 0, 100, 1000, 5, 6, 7, -1},
                                {0, 0, 100, 1000, 5, 6, 7, 0}},
                      // A camera file whose blank is stored as its brightest value.
                      BlankCase{"CameraBlankAtTheTop",
                                SHORT_IMG,
                                32768,
                                32767,
                                {32767, -32768 + 10, 0, 100, 1, 2, 3, 4},
                                {10, 10, 32768, 32868, 32769, 32770, 32771, 32772}},
                      BlankCase{"BytesWithBlank",
                                BYTE_IMG,
                                0,
                                255,
                                {255, 9, 10, 11, 12, 13, 14, 255},
                                {9, 9, 10, 11, 12, 13, 14, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

// A header declaring an absurd width over a file that ends after it is refused in German,
// without first asking for memory in proportion to the width.
TEST(FitsImageTest, absurdWidthOverACutFileIsRefused) {
    const ScratchFolder folder;
    const std::string path = folder.file("wide.fits");
    std::string header;
    for (const char* card : {"SIMPLE  =                    T", "BITPIX  =                  -32",
                             "NAXIS   =                    2", "NAXIS1  =        1000000000000",
                             "NAXIS2  =                    2", "END"}) {
        header += std::string(card) + std::string(80 - std::string(card).size(), ' ');
    }
    // Six cards of 80 bytes make 480, filled up to one 2880-byte FITS block. Nothing follows,
    // though the header promises 10^12 × 2 floats.
    header.resize(2880, ' ');
    writeFile(path, header);
    try {
        formats::OpenImage(path);
        FAIL() << "read without complaint";
    } catch (const formats::ImageError& error) {
        EXPECT_NE(std::string(error.what()).find("besch\u00E4digt"), std::string::npos)
            << error.what();
    }
}

} // namespace
