/*
 * Writes pictures into scratch folders, opens them with formats::OpenImage and compares samples,
 * notes, wavelength axes and column sums with known answers. Settings pass through CheckedSettings
 * before SumProfileColumns uses them, and the column loops below rely on the resolved ranges it
 * returns. Two ImageSource subclasses stand in for files where arithmetic or limits matter.
 * Refusals are expected as ImageError with certain German words in the message. The descriptor
 * count reads /proc/self/fd, so that test needs Linux.
 */
#include "ImageFiles.h"
#include "support/TestFiles.h"

#include "formats/FitsImage.h"
#include "formats/ImageError.h"
#include "formats/OpenImage.h"
#include "formats/ProfileExtraction.h"

#include <QImage>

#include <fitsio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <sys/stat.h>

namespace {

// Width and height differ, so a mix-up of rows and columns cannot pass unnoticed, and an odd width
// leaves padding at the end of QImage's 16-bit lines.
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// Leaves bzero and bscale at their defaults. For USHORT_IMG CFITSIO itself writes BITPIX 16 with
// BZERO 32768, so the unsigned samples need no scaling keys from the caller.
FitsFile fits(int bitpix, std::vector<long> axes, bool inExtension = false) {
    FitsFile layout;
    layout.bitpix = bitpix;
    layout.axes = std::move(axes);
    layout.inExtension = inExtension;
    return layout;
}

// Physical values for writeFits, sample × scale + offset. With scale 2/65535 and offset -1, sample
// 0 becomes -1 and sample 65535 becomes 1.
std::vector<double> asValues(const std::vector<std::uint16_t>& samples, double scale = 1,
                             double offset = 0) {
    std::vector<double> values;
    for (const std::uint16_t sample : samples) {
        values.push_back(sample * scale + offset);
    }
    return values;
}

// Reads the whole image in one call; readRect takes first row, row count, first column, column
// count, and fills the samples row after row.
std::vector<std::uint16_t> allSamples(const formats::ImageSource& image) {
    std::vector<std::uint16_t> samples(image.width() * image.height());
    image.readRect(0, image.height(), 0, image.width(), samples.data());
    return samples;
}

struct WrittenFile {
    // Serves as the file name, with the suffix of its format, and as the source of the test's
    // name.
    const char* name;
    std::function<void(const std::string& path, const std::vector<std::uint16_t>& samples)> write;
};

// GoogleTest picks this overload by the parameter's type; without one it would print the bytes of
// the struct. The other PrintTo functions below serve the same end.
void PrintTo(const WrittenFile& file, std::ostream* out) {
    *out << file.name;
}

class SameSamplesTest : public ::testing::TestWithParam<WrittenFile> {};

// Every format gives back the samples it was written with, as the PIC reader would sum them.
TEST_P(SameSamplesTest, readsTheSamplesItWasWrittenWith) {
    const ScratchFolder folder;
    const std::string path = folder.file(GetParam().name);
    const std::vector<std::uint16_t> samples = rampSamples(kWidth, kHeight);
    GetParam().write(path, samples);

    const auto image = formats::OpenImage(path);
    // The size is asserted first because the comparisons below index by kWidth and kHeight and
    // mean nothing for an image of another size.
    ASSERT_EQ(image->width(), kWidth);
    ASSERT_EQ(image->height(), kHeight);
    EXPECT_EQ(allSamples(*image), samples);

    // A rectangle away from the edges, with unequal row and column counts, shows swapped arguments
    // or a wrong row stride. Its first sample must be samples[5 * 37 + 7], number 192 of the ramp.
    std::vector<std::uint16_t> corner(3 * 4);
    image->readRect(5, 3, 7, 4, corner.data());
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            EXPECT_EQ(corner[row * 4 + column], samples[(5 + row) * kWidth + 7 + column]);
        }
    }
}

// The scaled cases return the ramp because it spans 0..65535 in full. In double_scaled.fits the
// values run from 500 to 565.535, and (value - 500) / 65.535 × 65535 is the sample again. The
// 32-bit integers already lie within 0..65535 and come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, SameSamplesTest,
    ::testing::Values(
        WrittenFile{"bitpix16_bzero.fits",
                    [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                        writeFits(path, fits(USHORT_IMG, {kWidth, kHeight}), asValues(samples));
                    }},
        WrittenFile{
            "extension.fits",
            [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                writeFits(path, fits(USHORT_IMG, {kWidth, kHeight}, true), asValues(samples));
            }},
        WrittenFile{"cube.fits",
                    [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                        std::vector<double> planes = asValues(samples);
                        // Plane one holds the ramp and the two planes added here hold 7
                        // throughout, so a reader that took or averaged another plane would fail.
                        planes.resize(planes.size() * 3, 7.0); // later planes differ
                        writeFits(path, fits(USHORT_IMG, {kWidth, kHeight, 3}), planes);
                    }},
        WrittenFile{"bitpix32.fits",
                    [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                        writeFits(path, fits(LONG_IMG, {kWidth, kHeight}), asValues(samples));
                    }},
        // Floats spanning -1..1: mapped from their own range back onto 0..65535.
        WrittenFile{"float.fits",
                    [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                        writeFits(path, fits(FLOAT_IMG, {kWidth, kHeight}),
                                  asValues(samples, 2.0 / 65535, -1.0));
                    }},
        WrittenFile{"double_scaled.fits",
                    [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                        writeFits(path, fits(DOUBLE_IMG, {kWidth, kHeight}),
                                  asValues(samples, 1e-3, 500.0));
                    }},
        WrittenFile{"grey16.png",
                    [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                        writeGrey16(path, "PNG", kWidth, kHeight, samples);
                    }},
        WrittenFile{"grey16.tif",
                    [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                        writeGrey16(path, "TIFF", kWidth, kHeight, samples);
                    }}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in a test name, so "float.fits"
        // becomes "float_fits".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(FitsImageTest, cubeAndScalingSayHowTheFileIsTaken) {
    const ScratchFolder folder;
    // 4 × 3 × 2 = 24 values, one constant for both planes, as the note is what counts here.
    writeFits(folder.file("cube.fits"), fits(USHORT_IMG, {4, 3, 2}),
              std::vector<double>(24, 100.0));
    writeFits(folder.file("float.fits"), fits(FLOAT_IMG, {4, 3}),
              {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    writeFits(folder.file("camera.fits"), fits(USHORT_IMG, {4, 3}),
              std::vector<double>(12, 40000.0));

    // The count is asserted before notes()[0] is touched, since indexing an empty vector would be
    // undefined behaviour.
    ASSERT_EQ(formats::OpenImage(folder.file("cube.fits"))->notes().size(), 1u);
    EXPECT_NE(formats::OpenImage(folder.file("cube.fits"))->notes()[0].find("2 Bildebenen"),
              std::string::npos);
    ASSERT_EQ(formats::OpenImage(folder.file("float.fits"))->notes().size(), 1u);
    EXPECT_NE(formats::OpenImage(folder.file("float.fits"))->notes()[0].find("linear"),
              std::string::npos);
    // Integers within 0..65535 are taken as they are, so there is nothing to tell the user.
    EXPECT_TRUE(formats::OpenImage(folder.file("camera.fits"))->notes().empty());
}

// Flux-calibrated spectra hold values far below 1, others far above 10^6: the note gives the
// range the mapping starts from as it is.
TEST(FitsImageTest, scalingNoteStatesTheRangeOfAnyMagnitude) {
    const ScratchFolder folder;
    // The extremes stand in the second and third pixels, so the note is right only if the range
    // comes from a search over the pixels rather than from the first and last one.
    writeFits(folder.file("flux.fits"), fits(DOUBLE_IMG, {4, 1}), {2.5e-14, 1e-14, 3e-14, 2e-14});
    writeFits(folder.file("large.fits"), fits(DOUBLE_IMG, {4, 1}), {-1e300, 0, 1e300, 5});
    const auto flux = formats::OpenImage(folder.file("flux.fits"));
    ASSERT_EQ(flux->notes().size(), 1u);
    EXPECT_NE(flux->notes()[0].find("(1e-14 bis 3e-14)"), std::string::npos) << flux->notes()[0];
    const auto large = formats::OpenImage(folder.file("large.fits"));
    ASSERT_EQ(large->notes().size(), 1u);
    EXPECT_NE(large->notes()[0].find("(-1e+300 bis 1e+300)"), std::string::npos)
        << large->notes()[0];
}

struct FitsMapping {
    const char* name;
    int bitpix;
    // Physical values of a 4 × 1 image, handed to writeFits, which leaves the conversion to stored
    // ones to CFITSIO.
    std::vector<double> values;
    std::vector<std::uint16_t> samples;
    bool noted; // the file's values are scaled, and a note says so
    std::vector<std::pair<std::string, double>> numberKeys = {}; // further header keys
};

void PrintTo(const FitsMapping& mapping, std::ostream* out) {
    *out << mapping.name;
}

class FitsMappingTest : public ::testing::TestWithParam<FitsMapping> {};

TEST_P(FitsMappingTest, mapsTheFileValuesAsDocumented) {
    const ScratchFolder folder;
    FitsFile layout = fits(GetParam().bitpix, {4, 1});
    // Further keys go into the header before the data, so a BSCALE among them already applies when
    // the values are written.
    layout.numberKeys = GetParam().numberKeys;
    writeFits(folder.file("mapped.fits"), layout, GetParam().values);
    const auto image = formats::OpenImage(folder.file("mapped.fits"));
    EXPECT_EQ(allSamples(*image), GetParam().samples);
    // A mapping must be announced by exactly one note, and values taken as they are by none.
    EXPECT_EQ(image->notes().size(), GetParam().noted ? 1u : 0u);
}

// Mapped samples are (value - smallest) / range × 65535, rounded. In SignedBelowZero 50 gives 150
// / 200 × 65535 = 49151.25, so 49151; in LongAboveRange 50000 gives 16383.75, so 16384.
// EqualFloats has a range of zero and must give 0 rather than divide by it. In
// DoublesOfTheWholeRange largest minus smallest overflows to infinity when computed directly. In
// DoublesOfATinyRange the range is 2^-1010, and 65535 / 2^-1010 is about 2^1026, past the largest
// double, though the samples themselves are ordinary. In BytesScaledWithoutBzero 257 is stored as
// the byte 1.
INSTANTIATE_TEST_SUITE_P(
    Bitpix, FitsMappingTest,
    ::testing::Values(
        FitsMapping{"Bytes", BYTE_IMG, {0, 7, 200, 255}, {0, 7, 200, 255}, false},
        FitsMapping{"SignedWithinRange", SHORT_IMG, {0, 7, 200, 32767}, {0, 7, 200, 32767}, false},
        // -100..100 onto 0..65535: 0 lies at 32767.5, rounded to the even 32768.
        FitsMapping{
            "SignedBelowZero", SHORT_IMG, {-100, 0, 100, 50}, {0, 32768, 65535, 49151}, true},
        FitsMapping{
            "LongAboveRange", LONG_IMG, {0, 100000, 200000, 50000}, {0, 32768, 65535, 16384}, true},
        FitsMapping{"EqualFloats", FLOAT_IMG, {2.5, 2.5, 2.5, 2.5}, {0, 0, 0, 0}, true},
        // Bytes scaled onto 0..65535 by BSCALE alone, BZERO left at its default of 0.
        FitsMapping{"BytesScaledWithoutBzero",
                    BYTE_IMG,
                    {0, 257, 32896, 65535},
                    {0, 257, 32896, 65535},
                    false,
                    {{"BSCALE", 257.0}}},
        // A range wider than the largest double: mapped as any other.
        FitsMapping{"DoublesOfTheWholeRange",
                    DOUBLE_IMG,
                    {-std::numeric_limits<double>::max(), 0, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::max() / 2},
                    {0, 32768, 65535, 49151},
                    true},
        // A range so small that 65535 over it exceeds the largest double.
        FitsMapping{"DoublesOfATinyRange",
                    DOUBLE_IMG,
                    {0, std::ldexp(1.0, -1012), std::ldexp(2.0, -1012), std::ldexp(4.0, -1012)},
                    {0, 16384, 32768, 65535},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitsImageTest, blankFloatPixelsCountAsTheSmallestValue) {
    const ScratchFolder folder;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The range is -2..2, found without the NaN, which then takes the sample of -2, that is 0. The
    // value 0 lies at 32767.5 and is rounded to 32768.
    writeFits(folder.file("blank.fits"), fits(FLOAT_IMG, {4, 1}), {-2.0, nan, 2.0, 0.0});
    const auto image = formats::OpenImage(folder.file("blank.fits"));
    EXPECT_EQ(allSamples(*image), (std::vector<std::uint16_t>{0, 0, 65535, 32768}));
}

struct AxisCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> textKeys;
    std::vector<std::pair<std::string, double>> numberKeys;
    // Whether an axis is to be found at all; increment is compared only if so.
    bool expected;
    double increment;
};

void PrintTo(const AxisCase& axis, std::ostream* out) {
    *out << axis.name;
}

class WavelengthAxisTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(WavelengthAxisTest, readsALinearAxisOfTheHeader) {
    const ScratchFolder folder;
    FitsFile layout = fits(USHORT_IMG, {4, 3});
    layout.textKeys = GetParam().textKeys;
    layout.numberKeys = GetParam().numberKeys;
    // The pixels are all alike, as the axis comes from the header alone.
    writeFits(folder.file("axis.fits"), layout, std::vector<double>(12, 1.0));
    const auto image = formats::OpenImage(folder.file("axis.fits"));
    // Asserted, because the accesses below dereference the optional.
    ASSERT_EQ(image->wavelengthAxis().has_value(), GetParam().expected);
    if (GetParam().expected) {
        // The accepted cases share CRVAL1, CRPIX1 and the unit, so these are constants here and
        // just the increment comes from the case.
        EXPECT_DOUBLE_EQ(image->wavelengthAxis()->referenceValue, 630.1);
        EXPECT_DOUBLE_EQ(image->wavelengthAxis()->increment, GetParam().increment);
        EXPECT_DOUBLE_EQ(image->wavelengthAxis()->referencePixel, 2.0);
        EXPECT_EQ(image->wavelengthAxis()->unit, "nm");
    }
}

// The increment may stand in CDELT1 or in CD1_1, and both AWAV and WAVE count as a wavelength.
// NotAWavelength has a reference value and an increment, so CTYPE1 alone must rule it out.
// NoIncrement has the right type but no step, which gives no axis rather than one with a step of
// 0.
INSTANTIATE_TEST_SUITE_P(
    Headers, WavelengthAxisTest,
    ::testing::Values(AxisCase{"AirWithCdelt",
                               {{"CTYPE1", "AWAV"}, {"CUNIT1", "nm"}},
                               {{"CRVAL1", 630.1}, {"CDELT1", 0.002}, {"CRPIX1", 2}},
                               true,
                               0.002},
                      AxisCase{"VacuumWithCd",
                               {{"CTYPE1", "WAVE"}, {"CUNIT1", "nm"}},
                               {{"CRVAL1", 630.1}, {"CD1_1", 0.003}, {"CRPIX1", 2}},
                               true,
                               0.003},
                      AxisCase{"NotAWavelength",
                               {{"CTYPE1", "PIXEL"}},
                               {{"CRVAL1", 630.1}, {"CDELT1", 0.002}},
                               false,
                               0},
                      AxisCase{"NoIncrement", {{"CTYPE1", "AWAV"}}, {{"CRVAL1", 630.1}}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RasterImageTest, colourIsTakenAsLuminanceAndSaysSoOnce) {
    const ScratchFolder folder;
    QImage colour(3, 1, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(255, 0, 0));
    colour.setPixel(1, 0, qRgb(0, 255, 0));
    colour.setPixel(2, 0, qRgb(100, 100, 100));
    ASSERT_TRUE(colour.save(QString::fromStdString(folder.file("colour.png"))));

    const auto image = formats::OpenImage(folder.file("colour.png"));
    // Red gives 0.2126 × 255 = 54.2 and green 0.7152 × 255 = 182.4, both rounded. Grey keeps its
    // value of 100, which also shows that 8-bit samples are not stretched to 16 bits.
    EXPECT_EQ(allSamples(*image), (std::vector<std::uint16_t>{54, 182, 100}));
    ASSERT_EQ(image->notes().size(), 1u);
    EXPECT_NE(image->notes()[0].find("Luminanz"), std::string::npos);
}

// A black-and-white picture of one bit per pixel is grey, not colour: read without the note.
TEST(RasterImageTest, oneBitPictureIsGreyWithoutTheColourNote) {
    const ScratchFolder folder;
    QImage picture(4, 1, QImage::Format_Mono);
    // Index 0 is black and index 1 white, so the pixels set to 1 below must come back as 255 and
    // the others as 0.
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    picture.fill(0);
    picture.setPixel(1, 0, 1);
    picture.setPixel(3, 0, 1);
    for (const char* name : {"mono.png", "mono.tif"}) {
        // With no format given, QImage::save goes by the suffix of the name, so the same picture
        // is written once as PNG and once as TIFF.
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.file(name))));
        const auto image = formats::OpenImage(folder.file(name));
        EXPECT_EQ(allSamples(*image), (std::vector<std::uint16_t>{0, 255, 0, 255})) << name;
        EXPECT_TRUE(image->notes().empty()) << name;
    }
}

// A QString cannot carry the byte 0xFF of such a name: it would become U+FFFD, and the file of
// that other name (the decoy) would be read, or none at all.
TEST(RasterImageTest, nameThatIsNoUtf8IsReadAsItsBytes) {
    const ScratchFolder folder;
    // Both pictures are first written under plain names, since Qt's writer takes a QString, which
    // could not carry the byte 0xFF. std::rename below then passes the bytes of the final names on
    // unchanged.
    writeGrey16(folder.file("chosen.png"), "PNG", kWidth, kHeight, rampSamples(kWidth, kHeight));
    writeGrey16(folder.file("decoy.png"), "PNG", kWidth, kHeight,
                std::vector<std::uint16_t>(kWidth * kHeight, 7));
    const std::string badName = folder.file("ost\xFF.png");
    ASSERT_EQ(std::rename(folder.file("chosen.png").c_str(), badName.c_str()), 0);
    // EF BF BD is U+FFFD in UTF-8, the character a lossy conversion puts in place of 0xFF. The
    // decoy therefore lies exactly where such a conversion would lead.
    ASSERT_EQ(
        std::rename(folder.file("decoy.png").c_str(), folder.file("ost\xEF\xBF\xBD.png").c_str()),
        0);

    const auto image = formats::OpenImage(badName);
    // The decoy holds 7 in each pixel, so the ramp can come from the chosen file alone.
    EXPECT_EQ(allSamples(*image), rampSamples(kWidth, kHeight));
}

// libpng clears the room a chunk declares before reading it: a text chunk after the picture
// declaring 1 GB in a file of a few hundred bytes would take 1 GB.
TEST(RasterImageTest, pngChunkDeclaredPastTheEndIsRefusedBeforeDecoding) {
    const ScratchFolder folder;
    const std::string path = folder.file("ost.png");
    writeGrey16(path, "PNG", kWidth, kHeight, rampSamples(kWidth, kHeight));
    std::string bytes = readFile(path);
    // The closing chunk has no data: 4 bytes of length, 4 of type and 4 of checksum make the 12
    // bytes. It is taken off and put back behind the new chunk, so the picture data before it
    // stays whole.
    const std::string end = bytes.substr(bytes.size() - 12); // IEND
    bytes.resize(bytes.size() - 12);
    // The first four bytes are the declared length, 0x40000025 or 1,073,741,861 bytes, in
    // big-endian order. The count of 17 is needed because the text contains null bytes: without it
    // the string would end after the first byte. It takes in the literal's own terminating null as
    // well.
    bytes += std::string("\x40\x00\x00\x25tEXtComment\0", 17) + "kurz" + end;
    writeFile(path, bytes);
    try {
        formats::OpenImage(path);
        FAIL() << "read without complaint";
    } catch (const formats::ImageError& error) {
        // The words must name the chunk reaching past the end of the file, so a failure of another
        // kind, such as a decoding error, does not pass as this refusal.
        EXPECT_NE(std::string(error.what()).find("reicht \u00FCber ihr Ende hinaus"),
                  std::string::npos)
            << error.what();
    }
}

// A palette picture is decoded at a byte a pixel and then taken as 32-bit colour: a 9000 × 9000
// one of a few hundred KB would need 81 MB and 324 MB more, past the bound for one picture.
TEST(RasterImageTest, pictureWhoseConversionPassesTheBoundIsRefusedBeforeDecoding) {
    const ScratchFolder folder;
    {
        // The block ends the life of the 81 MB picture before the file is opened, so the test does
        // not hold it while the reader works.
        QImage palette(9000, 9000, QImage::Format_Indexed8);
        palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
        // One index throughout compresses to very little, so the size of the file gives no hint of
        // the memory the picture would take.
        palette.fill(0);
        ASSERT_TRUE(palette.save(QString::fromStdString(folder.file("palette.png"))));
    }
    try {
        formats::OpenImage(folder.file("palette.png"));
        FAIL() << "read without complaint";
    } catch (const formats::ImageError& error) {
        // The message must give the picture's size and call it too large.
        EXPECT_NE(std::string(error.what()).find("9000 \u00D7 9000 Bildpunkte) ist zu gro\u00DF"),
                  std::string::npos)
            << error.what();
    }
}

TEST(RasterImageTest, sixteenBitColourKeepsItsDepthInTheLuminance) {
    const ScratchFolder folder;
    // Sixteen bits per channel, unlike the 8-bit RGB32 picture of the colour test above.
    QImage colour(2, 1, QImage::Format_RGBX64);
    colour.setPixelColor(0, 0, QColor::fromRgba64(65535, 0, 0));
    colour.setPixelColor(1, 0, QColor::fromRgba64(1000, 1000, 1000));
    ASSERT_TRUE(colour.save(QString::fromStdString(folder.file("colour16.png"))));

    const auto image = formats::OpenImage(folder.file("colour16.png"));
    // 0.2126 × 65535 = 13932.7, rounded to 13933. The grey pixel guards the depth: 1000 is no
    // multiple of 257, so a detour through 8 bits per channel could not bring it back.
    EXPECT_EQ(allSamples(*image), (std::vector<std::uint16_t>{13933, 1000}));
    EXPECT_EQ(image->notes().size(), 1u);
}

// A 6 × 4 image whose sample at column x, row y is 10 y + x.
class KnownImage : public formats::ImageSource {
  public:
    // The base class gets the name that appears in error messages, and the size goes into its
    // members, as a reader of files would set it from a header.
    KnownImage() : ImageSource("known") {
        width_ = 6;
        height_ = 4;
    }
    void readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                  std::size_t columnCount, std::uint16_t* samples) const override {
        // A request outside the image fails the test, and ASSERT returns at once, which is
        // possible because readRect returns void. The sums and settings under test must therefore
        // stay within the image on their own.
        ASSERT_LE(firstRow + rowCount, height_);
        ASSERT_LE(firstColumn + columnCount, width_);
        // Samples are packed row after row, columnCount to a row, without gaps. Row 2, column 3
        // gives 10 × 2 + 3 = 23.
        for (std::size_t row = 0; row < rowCount; ++row) {
            for (std::size_t column = 0; column < columnCount; ++column) {
                *samples++ =
                    static_cast<std::uint16_t>(10 * (firstRow + row) + firstColumn + column);
            }
        }
    }
};

struct ExtractionCase {
    const char* name;
    // The settings as a user would ask for them, with a count of 0 standing for all that is left
    // from the first row or column on.
    formats::ProfileSettings settings;
    // One mean for each profile column, fractions dropped, so the length also fixes the expected
    // profile width.
    std::vector<std::uint64_t> means;
};

void PrintTo(const ExtractionCase& extraction, std::ostream* out) {
    *out << extraction.name;
}

class ExtractionTest : public ::testing::TestWithParam<ExtractionCase> {};

TEST_P(ExtractionTest, givesTheMeansOfAHandCalculation) {
    const KnownImage image;
    // Turns counts of 0 into real ones and refuses what does not fit. The last argument is the
    // largest number of profile columns allowed; six are well within it.
    const formats::ProfileSettings checked =
        formats::CheckedSettings(image, GetParam().settings, 765);
    // Three threads cannot share the four rows evenly, so a row dropped or counted twice at a
    // boundary between threads would change the means.
    for (const unsigned threads : {1u, 3u}) {
        const formats::ProfileSums sums = formats::SumProfileColumns(image, checked, threads);
        std::vector<std::uint64_t> means;
        for (std::size_t column = 0; column < sums.width(); ++column) {
            means.push_back(sums.mean(column));
        }
        EXPECT_EQ(means, GetParam().means) << threads << " threads";
    }
}

// Zero for a row or column count means the rest of the image. The values are passed on in the
// order of the members of ProfileSettings, so a change to that order must be matched here.
formats::ProfileSettings settingsOf(bool transposed, bool mirrored, std::uint64_t firstRow,
                                    std::uint64_t rowCount, std::uint64_t firstColumn,
                                    std::uint64_t columnCount, std::uint32_t binning) {
    return {transposed, mirrored, firstRow, rowCount, firstColumn, columnCount, binning};
}

// Column ranges count in the image as already turned and mirrored. MirroredRangeAndBinning starts
// from 20, 19, 18, 17, 16, 15, takes columns 1 to 4 and pairs them: 18.5 and 16.5, dropped to 18
// and 16. In TransposedMirroredBand the band is file columns 1 and 2, with a mean of 1.5, so file
// row 3 gives 31.5, dropped to 31, and comes first. BinningLeavesTheRestOut averages 15 to 18 into
// 16 and leaves out the last two columns, which do not fill a group of four.
INSTANTIATE_TEST_SUITE_P(
    HandCalculations, ExtractionTest,
    ::testing::Values(
        // Mean over rows 0..3 of 10 y + x is 15 + x.
        ExtractionCase{"WholeImage", {}, {15, 16, 17, 18, 19, 20}},
        ExtractionCase{"BandOfTheLastTwoRows",
                       settingsOf(false, false, 2, 2, 0, 0, 1),
                       {25, 26, 27, 28, 29, 30}},
        // (15 + 16) / 2 = 15.5, dropped to 15, and so on.
        ExtractionCase{"BinningByTwo", settingsOf(false, false, 0, 0, 0, 0, 2), {15, 17, 19}},
        ExtractionCase{"BinningLeavesTheRestOut", settingsOf(false, false, 0, 0, 0, 0, 4), {16}},
        ExtractionCase{"BandAndBinning", settingsOf(false, false, 1, 1, 0, 0, 3), {11, 14}},
        ExtractionCase{"ColumnRange", settingsOf(false, false, 0, 0, 2, 3, 1), {17, 18, 19}},
        ExtractionCase{
            "Mirrored", settingsOf(false, true, 0, 0, 0, 0, 1), {20, 19, 18, 17, 16, 15}},
        ExtractionCase{"MirroredRangeAndBinning", settingsOf(false, true, 0, 0, 1, 4, 2), {18, 16}},
        // Turned: profile column j is file row j, averaged over the file's columns (2.5).
        ExtractionCase{"Transposed", settingsOf(true, false, 0, 0, 0, 0, 1), {2, 12, 22, 32}},
        ExtractionCase{
            "TransposedMirroredBand", settingsOf(true, true, 1, 2, 0, 0, 1), {31, 21, 11, 1}},
        ExtractionCase{"TransposedBinning", settingsOf(true, false, 0, 0, 0, 0, 2), {7, 27}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractionTest, wideImageIsBinnedJustEnoughForTheWholeImage) {
    const KnownImage image;
    // The binning is the width divided by the limit, rounded up: 6 / 6 = 1, 6 / 5 gives 2, 6 / 2 =
    // 3. Turned, the profile is as wide as the image is high, so 4 / 2 = 2.
    EXPECT_EQ(formats::WholeImageSettings(image, false, 6).binning, 1u);
    EXPECT_EQ(formats::WholeImageSettings(image, false, 5).binning, 2u);
    EXPECT_EQ(formats::WholeImageSettings(image, false, 2).binning, 3u);
    EXPECT_EQ(formats::WholeImageSettings(image, true, 2).binning, 2u);
}

struct RefusedSettings {
    const char* name;
    formats::ProfileSettings settings;
};

void PrintTo(const RefusedSettings& refused, std::ostream* out) {
    *out << refused.name;
}

class RefusedSettingsTest : public ::testing::TestWithParam<RefusedSettings> {};

TEST_P(RefusedSettingsTest, isRefusedInGermanNamingTheImage) {
    const KnownImage image;
    try {
        // The limit here is 4 columns, below the image's 6, so that a case can fail on the column
        // count as well.
        formats::CheckedSettings(image, GetParam().settings, 4);
        FAIL() << "accepted";
    } catch (const formats::ImageError& error) {
        // The name given to the constructor of KnownImage must stand in German quotation marks in
        // the message.
        EXPECT_NE(std::string(error.what()).find("\u201Eknown\u201C"), std::string::npos)
            << error.what();
    }
}

// The cases are chosen to break one rule at a time. The two band cases bin by 2, which leaves 3
// columns, within the limit of 4, so the rows alone are at fault: row 4 does not exist, and rows 2
// to 4 run past row 3. RangePastTheLastColumn asks for 3 columns, also within the limit, but 4 + 3
// = 7 is past 6. A binning of 7 over 6 columns leaves none.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheImage, RefusedSettingsTest,
    ::testing::Values(
        RefusedSettings{"BandAfterTheLastRow", settingsOf(false, false, 4, 0, 0, 0, 2)},
        RefusedSettings{"BandPastTheLastRow", settingsOf(false, false, 2, 3, 0, 0, 2)},
        RefusedSettings{"TooManyColumns", settingsOf(false, false, 0, 0, 0, 0, 1)},
        RefusedSettings{"RangePastTheLastColumn", settingsOf(false, false, 0, 0, 4, 3, 1)},
        RefusedSettings{"NothingLeftAfterBinning", settingsOf(false, false, 0, 0, 0, 0, 7)}),
    [](const auto& info) { return std::string(info.param.name); });

// A header may declare any size; one wider than memory allows is refused before anything is
// allocated for it.
class DeclaredOnly : public formats::ImageSource {
  public:
    DeclaredOnly(std::uint64_t width, std::uint64_t height) : ImageSource("riesig") {
        width_ = width;
        height_ = height;
    }
    void readRect(std::uint64_t, std::size_t, std::uint64_t, std::size_t,
                  std::uint16_t*) const override {
        // Reading at all is the failure here. ADD_FAILURE records it and carries on, and the
        // samples stay unwritten.
        ADD_FAILURE() << "read";
    }
};

TEST(ExtractionTest, absurdWidthIsRefusedBeforeAnythingIsRead) {
    for (const bool transposed : {false, true}) {
        // The huge side is the height when turned, so the profile would be 4,000,000,000 columns
        // wide in both rounds.
        const DeclaredOnly image(transposed ? 3 : 4'000'000'000ull,
                                 transposed ? 4'000'000'000ull : 3);
        // WholeImageSettings chooses the binning to suit the limit of 765, so the number of
        // profile columns is no reason for the refusal. Both calls stand inside EXPECT_THROW, and
        // an ImageError from either one counts.
        EXPECT_THROW(formats::CheckedSettings(
                         image, formats::WholeImageSettings(image, transposed, 765), 765),
                     formats::ImageError);
    }
}

struct DamagedFile {
    const char* name;
    std::function<void(const std::string& path)> write; // nothing written: a missing file
    // Part of the German message, enough to tell the reason for the refusal from the others.
    const char* expectedWords;
};

void PrintTo(const DamagedFile& file, std::ostream* out) {
    *out << file.name;
}

class DamagedFileTest : public ::testing::TestWithParam<DamagedFile> {};

// A header of 80-character cards and END, padded to its block, and a block of zero data.
std::string fitsHeaderAndBlock(const std::vector<std::string>& cards) {
    std::string bytes;
    for (const std::string& card : cards) {
        // Cards must be at most 80 characters long: for a longer one the subtraction would wrap
        // around to a huge length and std::string would throw.
        bytes += card + std::string(80 - card.size(), ' ');
    }
    bytes += "END" + std::string(77, ' ');
    // Rounds up to whole 2880-byte blocks. Seven cards and END make 640 bytes, (640 + 2879) / 2880
    // = 1, so one block.
    bytes.resize((bytes.size() + 2879) / 2880 * 2880, ' ');
    return bytes + std::string(2880, '\0');
}

// Writes "valid.fits" into the given folder and hands back its bytes, from which a case can cut a
// damaged file.
std::string validFitsBytes(const ScratchFolder& folder, int width, int height) {
    writeFits(folder.file("valid.fits"), fits(USHORT_IMG, {width, height}),
              asValues(rampSamples(width, height)));
    return readFile(folder.file("valid.fits"));
}

TEST_P(DamagedFileTest, isRefusedInGermanNamingTheFile) {
    const ScratchFolder folder;
    const std::string path = folder.file(GetParam().name);
    // A std::function made from nullptr is empty and tests false. Calling it would throw
    // std::bad_function_call, so the missing file is simply left unwritten.
    if (GetParam().write) {
        GetParam().write(path);
    }
    try {
        // Opening, checking and summing all stand in the try block, because damage in the header
        // shows on opening while missing rows may show only when they are read. An exception of
        // another type is not caught and fails the test.
        const auto image = formats::OpenImage(path);
        const formats::ProfileSettings settings =
            formats::CheckedSettings(*image, formats::WholeImageSettings(*image, false, 765), 765);
        formats::SumProfileColumns(*image, settings);
        FAIL() << "read without complaint";
    } catch (const formats::ImageError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(formats::quotedName(path)), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expectedWords), std::string::npos) << message;
    }
}

// In countless_planes.fits 4294967296 × 4294967296 is 2^64, which wraps to 0 in 64 bits, so a
// plain product would make the data look complete. The first plane needs 4 × 3 × 2 = 24 bytes and
// lies in the zero block. In pipe.fits a FIFO has no writer, and an ordinary blocking open for
// reading would wait for one without end, so the kind of file has to be found out first.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"missing.fits", nullptr, "nicht gefunden"},
        DamagedFile{"text.fits", [](const std::string& path) { writeFile(path, "nur ein Text\n"); },
                    "kein Bild"},
        DamagedFile{"empty.png", [](const std::string& path) { writeFile(path, ""); }, "kein Bild"},
        DamagedFile{"header_only.fits",
                    [](const std::string& path) {
                        // One card of 30 + 50 = 80 characters, with no END and no full block.
                        writeFile(path, std::string("SIMPLE  =                    T") +
                                            std::string(50, ' '));
                    },
                    "FITS"},
        DamagedFile{"no_image.fits",
                    [](const std::string& path) {
                        writeFits(path, fits(SHORT_IMG, {16}), std::vector<double>(16, 1.0));
                    },
                    "kein zweidimensionales Bild"},
        // More planes than a 64-bit count holds; the first plane is there.
        DamagedFile{"countless_planes.fits",
                    [](const std::string& path) {
                        writeFile(
                            path,
                            fitsHeaderAndBlock(
                                {"SIMPLE  =                    T", "BITPIX  =                   16",
                                 "NAXIS   =                    4", "NAXIS1  =                    4",
                                 "NAXIS2  =                    3", "NAXIS3  =           4294967296",
                                 "NAXIS4  =           4294967296"}));
                    },
                    "besch\u00E4digt"},
        DamagedFile{"cut_short.fits",
                    [](const std::string& path) {
                        // A folder of its own, so that the intact file used as a source does not
                        // lie beside the damaged one.
                        const ScratchFolder scratch;
                        const std::string bytes = validFitsBytes(scratch, 765, 40);
                        // Keeps the 2880-byte header and 10 of the 40 rows, at 765 × 2 bytes a
                        // row. The header is intact, so only the length of the data can give the
                        // damage away.
                        writeFile(path, bytes.substr(0, 2880 + 765 * 2 * 10));
                    },
                    "besch\u00E4digt"},
        DamagedFile{"cut_short.png",
                    [](const std::string& path) {
                        writeGrey16(path, "PNG", 200, 200, rampSamples(200, 200));
                        const std::string bytes = readFile(path);
                        // Half the file keeps the start of the picture, so the header reads well
                        // and the compressed data breaks off.
                        writeFile(path, bytes.substr(0, bytes.size() / 2));
                    },
                    "besch\u00E4digt"},
        DamagedFile{"short.pic", [](const std::string& path) { writeFile(path, "PIC"); },
                    "endet vor"},
        DamagedFile{"pipe.fits", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
                    "keine gew\u00F6hnliche Datei"},
        DamagedFile{"folder.png",
                    [](const std::string& path) { std::filesystem::create_directory(path); },
                    "keine gew\u00F6hnliche Datei"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// Threads read one FITS file through handles of their own; the sums do not depend on them.
TEST(FitsImageTest, threadsReadTheSameSums) {
    const ScratchFolder folder;
    writeFits(folder.file("wide.fits"), fits(USHORT_IMG, {1500, 300}),
              asValues(rampSamples(1500, 300)));
    const auto image = formats::OpenImage(folder.file("wide.fits"));
    // The first request bins 1500 columns by 2 into 750, to stay within the limit of 765. The
    // second is turned and mirrored, with file columns 0 to 699 as its band and 300 profile
    // columns. The third takes 700 mirrored columns from column 100 on.
    for (const formats::ProfileSettings& wanted :
         {settingsOf(false, false, 10, 250, 0, 0, 2), settingsOf(true, true, 0, 700, 0, 0, 1),
          settingsOf(false, true, 0, 0, 100, 700, 1)}) {
        const formats::ProfileSettings checked = formats::CheckedSettings(*image, wanted, 765);
        const formats::ProfileSums one = formats::SumProfileColumns(*image, checked, 1);
        // Compared with a single thread as the reference. Sums are compared rather than means,
        // since dropping the fraction could hide a small difference.
        const formats::ProfileSums several = formats::SumProfileColumns(*image, checked, 6);
        ASSERT_EQ(one.width(), several.width());
        for (std::size_t column = 0; column < one.width(); ++column) {
            ASSERT_EQ(one.sum(column), several.sum(column)) << column;
        }
    }
}

// A camera writes its next frame under the same name while the last one is read: every thread
// reads the file that was opened, through CFITSIO as straight from the file.
class FitsNameGivenToTheNextFrameTest : public ::testing::TestWithParam<int> {};

TEST_P(FitsNameGivenToTheNextFrameTest, threadsReadTheFileThatWasOpened) {
    constexpr int kFrameWidth = 700;
    constexpr int kFrameHeight = 300;
    const ScratchFolder folder;
    const std::string name = folder.file("frame.fits");
    const std::vector<std::uint16_t> samples = rampSamples(kFrameWidth, kFrameHeight);
    writeFits(name, fits(GetParam(), {kFrameWidth, kFrameHeight}), asValues(samples));
    // Must be opened before the rename below, so that the image belongs to the first frame.
    const auto image = formats::OpenImage(name);
    // The same samples backwards: same size and same range, but different column sums, so a thread
    // that opened the name again would be noticed by its sums alone.
    const std::vector<std::uint16_t> nextFrame(samples.rbegin(), samples.rend());
    writeFits(folder.file("next.fits"), fits(GetParam(), {kFrameWidth, kFrameHeight}),
              asValues(nextFrame));
    // Renaming replaces the entry in the folder in one step. The first frame no longer has a name,
    // but on a POSIX system its data stays readable through a descriptor that is already open.
    std::filesystem::rename(folder.file("next.fits"), name);
    const formats::ProfileSettings checked =
        formats::CheckedSettings(*image, formats::ProfileSettings{}, 765);
    const formats::ProfileSums sums = formats::SumProfileColumns(*image, checked, 4);
    ASSERT_EQ(sums.width(), std::size_t{kFrameWidth});
    for (std::size_t column = 0; column < sums.width(); ++column) {
        // Summed from the samples of the first frame by a plain loop. This also holds for the
        // float file, whose values span 0..65535 and so map onto themselves.
        std::uint64_t expected = 0;
        for (std::size_t row = 0; row < kFrameHeight; ++row) {
            expected += samples[row * kFrameWidth + column];
        }
        ASSERT_EQ(sums.sum(column), expected) << column;
    }
}

INSTANTIATE_TEST_SUITE_P(StoredTypes, FitsNameGivenToTheNextFrameTest,
                         ::testing::Values(USHORT_IMG, LONG_IMG, FLOAT_IMG), [](const auto& info) {
                             return std::string(info.param == USHORT_IMG ? "camera"
                                                : info.param == LONG_IMG ? "int32"
                                                                         : "float");
                         });

// The iterator holds a descriptor of its own while it counts, and that one is listed too. It is
// there in every count alike, so the difference between two counts is right although the single
// numbers are not.
std::ptrdiff_t openDescriptorCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
}

// Every CFITSIO handle on an image, one for each thread that reads it, reads the descriptor the
// reader opened: no other file is opened while the image is read, and a file cut short under
// the readers is refused as damaged, whether its rows are read raw or through CFITSIO.
class FitsHandlesTest : public ::testing::TestWithParam<int> {};

TEST_P(FitsHandlesTest, readThroughTheReadersOwnDescriptor) {
    constexpr int kFrameWidth = 700;
    constexpr int kFrameHeight = 3000;
    const ScratchFolder folder;
    const std::string name = folder.file("frame.fits");
    writeFits(name, fits(GetParam(), {kFrameWidth, kFrameHeight}),
              asValues(rampSamples(kFrameWidth, kFrameHeight)));
    // Taken after the file is written and closed, so that the writer's descriptor does not count.
    const std::ptrdiff_t before = openDescriptorCount();
    const auto image = formats::OpenImage(name);
    const formats::ProfileSettings checked =
        formats::CheckedSettings(*image, formats::ProfileSettings{}, 765);
    formats::SumProfileColumns(*image, checked, 6);
    // One more than before: the descriptor held by the image. It is counted after six threads have
    // summed, so a handle that opened the file again and stayed open would show.
    EXPECT_EQ(openDescriptorCount(), before + 1);

    // Floats take 4 bytes in the file, the 16-bit camera samples 2.
    const int sampleBytes = GetParam() == FLOAT_IMG ? 4 : 2;
    // Keeps the header block and the first 1500 of 3000 rows. The image is still open, so the
    // shortened file is met while reading, after the header and size were found good.
    std::filesystem::resize_file(name, 2880 + kFrameWidth * sampleBytes * (kFrameHeight / 2));
    try {
        // The same image and settings as before the cut, so the refusal must come from the reading
        // itself and from whichever thread reaches the missing rows.
        formats::SumProfileColumns(*image, checked, 6);
        FAIL() << "a file cut short was read without complaint";
    } catch (const formats::ImageError& error) {
        EXPECT_NE(std::string(error.what()).find("besch\u00E4digt"), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(StoredTypes, FitsHandlesTest, ::testing::Values(USHORT_IMG, FLOAT_IMG),
                         [](const auto& info) {
                             return std::string(info.param == USHORT_IMG ? "camera" : "float");
                         });

// A camera file's rows go to the summing as stored; the sums are those of its samples, for
// whole rows, most of the width (summed whole, mirrored or not) and a few columns alike.
TEST(FitsImageTest, cameraRowsSummedAsStoredGiveTheSumsOfTheirSamples) {
    constexpr int kCameraWidth = 1500;
    constexpr int kCameraHeight = 300;
    const ScratchFolder folder;
    const std::vector<std::uint16_t> samples = rampSamples(kCameraWidth, kCameraHeight);
    writeFits(folder.file("camera.fits"), fits(USHORT_IMG, {kCameraWidth, kCameraHeight}),
              asValues(samples));
    const auto image = formats::OpenImage(folder.file("camera.fits"));
    // Asserted because the test would prove nothing otherwise: a reader that converted the rows
    // first would give the same sums without taking the path meant here. The stored samples are
    // big-endian with an offset, as FITS writes unsigned 16-bit values.
    ASSERT_EQ(image->storedLayout(), measure::SampleLayout::BigEndianOffset);
    // Whole rows binned by 2, 1200 of 1500 columns binned by 3, a narrow mirrored range of 200, a
    // wide mirrored one of 1000, and a turned image. After binning they give 750, 400, 200, 250
    // and 300 profile columns, within the limit of 765.
    for (const formats::ProfileSettings& wanted :
         {settingsOf(false, false, 10, 250, 0, 0, 2), settingsOf(false, false, 0, 0, 100, 1200, 3),
          settingsOf(false, true, 5, 7, 300, 200, 1), settingsOf(false, true, 0, 0, 50, 1000, 4),
          settingsOf(true, false, 0, 700, 0, 0, 1)}) {
        const formats::ProfileSettings checked = formats::CheckedSettings(*image, wanted, 765);
        const formats::ProfileSums sums = formats::SumProfileColumns(*image, checked, 4);
        // The width of the image as the settings see it: turned, the file's rows become the
        // columns. Mirroring below counts back from this width.
        const std::uint64_t turnedWidth = checked.transposed ? kCameraHeight : kCameraWidth;
        for (std::size_t column = 0; column < sums.width(); ++column) {
            std::uint64_t expected = 0;
            // The loop uses the checked settings and not the wanted ones, in which a row count of
            // 0 would mean no rows here.
            for (std::uint64_t row = checked.firstRow; row < checked.firstRow + checked.rowCount;
                 ++row) {
                for (std::uint64_t used = 0; used < checked.binning; ++used) {
                    // Each profile column gathers binning neighbouring columns. With firstColumn
                    // 50 and binning 4, column 2 starts at 58; its second one, used = 1, is 59,
                    // and mirrored in a width of 1500 that is 1500 - 1 - 59 = 1440.
                    std::uint64_t turnedColumn =
                        checked.firstColumn + column * checked.binning + used;
                    if (checked.mirrored) {
                        turnedColumn = turnedWidth - 1 - turnedColumn;
                    }
                    // For a turned image the indices change roles: turnedColumn is the row in the
                    // file and row is the column.
                    expected += checked.transposed ? samples[turnedColumn * kCameraWidth + row]
                                                   : samples[row * kCameraWidth + turnedColumn];
                }
            }
            ASSERT_EQ(sums.sum(column), expected) << column;
        }
    }
}

} // namespace
