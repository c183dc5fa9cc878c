// BMP files in the shapes other programs write: top-down rows, the larger V4 and V5 headers,
// bit-field masks, run-length data stored top-down. Each file is written here, read by Qt's
// decoder on its own and by the program's loader, and the two must agree pixel for pixel. The
// same file cut by one byte must be refused as incomplete where its rows are uncompressed.

#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"

#include "support/TestFiles.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Header { Info = 40, V4 = 108, V5 = 124 };
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kBitFields = 3;

struct Variant {
    const char* name;
    Header header;
    int bitsPerPixel;
    bool topDown;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks; // red, green, blue (and alpha for V4/V5)
};

void PrintTo(const Variant& v, std::ostream* out) {
    *out << v.name;
}

void put(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

constexpr int kWidth = 7;
constexpr int kHeight = 3;

// Pixel data of kWidth × kHeight: uncompressed rows of varied bytes, or run-length code that
// paints every row in runs of two indices.
std::string pixelData(const Variant& v) {
    std::string data;
    if (v.compression == kRle8) {
        for (int row = 0; row < kHeight; ++row) {
            put(data, 4, 1);
            put(data, static_cast<std::uint32_t>(1 + row), 1);
            put(data, 3, 1);
            put(data, static_cast<std::uint32_t>(4 + row), 1);
            put(data, 0, 2); // end of line
        }
        put(data, 0x0100, 2); // end of picture
        return data;
    }
    const int rowBytes = (kWidth * v.bitsPerPixel + 31) / 32 * 4;
    for (int row = 0; row < kHeight; ++row) {
        for (int i = 0; i < rowBytes; ++i) {
            data.push_back(static_cast<char>((row * 53 + i * 29 + 7) & 0xFF));
        }
    }
    return data;
}

std::string bmpFile(const Variant& v) {
    const int headerSize = static_cast<int>(v.header);
    const int paletteEntries = v.bitsPerPixel <= 8 ? 1 << v.bitsPerPixel : 0;
    const bool masksAfterHeader = v.header == Header::Info && v.compression == kBitFields;
    const std::string data = pixelData(v);
    const std::uint32_t offset = 14 + headerSize + (masksAfterHeader ? 12 : 0) + 4 * paletteEntries;

    std::string bytes = "BM";
    put(bytes, offset + static_cast<std::uint32_t>(data.size()), 4);
    put(bytes, 0, 4);
    put(bytes, offset, 4);
    put(bytes, static_cast<std::uint32_t>(headerSize), 4);
    put(bytes, kWidth, 4);
    put(bytes, static_cast<std::uint32_t>(v.topDown ? -kHeight : kHeight), 4);
    put(bytes, 1, 2);
    put(bytes, static_cast<std::uint32_t>(v.bitsPerPixel), 2);
    put(bytes, v.compression, 4);
    put(bytes, static_cast<std::uint32_t>(data.size()), 4);
    put(bytes, 2835, 4);
    put(bytes, 2835, 4);
    put(bytes, 0, 4);
    put(bytes, 0, 4);
    if (v.header != Header::Info) {
        for (int i = 0; i < 4; ++i) {
            put(bytes, i < static_cast<int>(v.masks.size()) ? v.masks[i] : 0, 4);
        }
        put(bytes, 0x73524742, 4);   // sRGB
        bytes.append(36 + 12, '\0'); // end points, gamma
        if (v.header == Header::V5) {
            put(bytes, 4, 4);       // rendering intent
            bytes.append(12, '\0'); // profile data, size, reserved
        }
    } else if (masksAfterHeader) {
        for (int i = 0; i < 3; ++i) {
            put(bytes, v.masks[i], 4);
        }
    }
    for (int i = 0; i < paletteEntries; ++i) {
        put(bytes, static_cast<std::uint32_t>((i * 0x3F1B27) & 0xFFFFFF), 4);
    }
    return bytes + data;
}

const Variant kVariants[] = {
    {"top_down_1_bit", Header::Info, 1, true, 0, {}},
    {"top_down_4_bits", Header::Info, 4, true, 0, {}},
    {"top_down_8_bits", Header::Info, 8, true, 0, {}},
    {"top_down_16_bits", Header::Info, 16, true, 0, {}},
    {"top_down_24_bits", Header::Info, 24, true, 0, {}},
    {"top_down_32_bits", Header::Info, 32, true, 0, {}},
    {"bit_fields_565", Header::Info, 16, false, kBitFields, {0xF800, 0x07E0, 0x001F}},
    {"top_down_bit_fields_32", Header::Info, 32, true, kBitFields, {0xFF0000, 0xFF00, 0xFF}},
    {"v4_bit_fields_32", Header::V4, 32, false, kBitFields, {0xFF0000, 0xFF00, 0xFF, 0}},
    {"v4_top_down_24_bits", Header::V4, 24, true, 0, {}},
    {"v5_bit_fields_555", Header::V5, 16, false, kBitFields, {0x7C00, 0x03E0, 0x001F, 0}},
    {"v5_top_down_8_bits", Header::V5, 8, true, 0, {}},
    {"top_down_run_length_8", Header::Info, 8, true, kRle8, {}},
};

class BmpVariant : public testing::TestWithParam<Variant> {
  protected:
    ScratchFolder folder;
};

TEST_P(BmpVariant, LoadsAsTheDecoderReadsIt) {
    const std::string fileName = folder.file("bild.bmp");
    writeFile(fileName, bmpFile(GetParam()));
    const QImage decoded = QImageReader(QString::fromStdString(fileName), "bmp").read();
    ASSERT_FALSE(decoded.isNull()) << "Qt's decoder does not read this variant";

    const auto loaded = platform::loadBmp(fileName);

    ASSERT_EQ(loaded->width(), kWidth);
    ASSERT_EQ(loaded->height(), kHeight);
    const QImage expected = decoded.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb pixel = expected.pixel(x, y);
            EXPECT_EQ(loaded->canvas().pixel(x, y),
                      platform::makeRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)))
                << x << ", " << y;
        }
    }
}

TEST_P(BmpVariant, CutByOneByteIsRefusedAsIncomplete) {
    if (GetParam().compression == kRle8) {
        GTEST_SKIP() << "run-length data may leave rows undrawn; no row count to check";
    }
    const std::string fileName = folder.file("bild.bmp");
    std::string bytes = bmpFile(GetParam());
    bytes.pop_back();
    writeFile(fileName, bytes);

    try {
        platform::loadBmp(fileName);
        FAIL() << "a file cut short was loaded";
    } catch (const platform::GraphicError& error) {
        EXPECT_NE(std::string(error.what()).find("ist unvollst\u00E4ndig"), std::string::npos)
            << error.what();
    }
}

// Run-length data holds no row count, but its records say where the picture ends: data that
// stops amid its rows is refused, while data that ends the picture early by its own record, or
// stops right after its last row, is whole.
TEST(RunLengthBmp, DataThatStopsAmidItsRowsIsRefusedAsIncomplete) {
    const Variant runLength{"run_length_8", Header::Info, 8, false, kRle8, {}};
    const std::string whole = bmpFile(runLength);
    constexpr std::size_t kRowBytes = 6; // two runs and the end of the row
    const std::size_t dataStart = whole.size() - kHeight * kRowBytes - 2;
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"cut amid the last row", whole.substr(0, whole.size() - 6), true},
        {"cut amid the first row", whole.substr(0, dataStart + 2), true},
        {"cut before the end-of-picture record", whole.substr(0, whole.size() - 2), false},
        {"ended after one row by its own record",
         whole.substr(0, dataStart + kRowBytes) + std::string("\0\1", 2), false},
    };
    ScratchFolder folder;
    const std::string fileName = folder.file("bild.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(fileName, c.bytes);
        try {
            const auto loaded = platform::loadBmp(fileName);
            EXPECT_FALSE(c.refused) << "a file cut short was loaded";
            EXPECT_EQ(loaded->width(), kWidth);
        } catch (const platform::GraphicError& error) {
            EXPECT_TRUE(c.refused) << error.what();
            EXPECT_NE(std::string(error.what()).find("ist unvollst\u00E4ndig"), std::string::npos)
                << error.what();
        }
    }
}

// Pixels that run-length records leave out (a picture ended early by its own record, a jump
// over rows and columns) are not in the data at all. The decoder does not set them: without
// care they showed whatever the memory held before, other colours at each load. They take the
// palette's first colour, as in a picture decoded into cleared memory.
TEST(RunLengthBmp, PixelsItsRecordsLeaveOutTakeThePalettesFirstColour) {
    constexpr int kWide = 160;
    constexpr int kTall = 90;
    constexpr std::uint32_t kDrawnIndex = 5;
    std::string data;
    // First row drawn whole, then a jump 9 right and 30 down, 4 pixels, and the end.
    put(data, kWide, 1);
    put(data, kDrawnIndex, 1);
    put(data, 0, 2);
    put(data, 0x0200, 2);
    put(data, 9, 1);
    put(data, 30, 1);
    put(data, 4, 1);
    put(data, kDrawnIndex, 1);
    put(data, 0x0100, 2);
    const std::uint32_t offset = 14 + 40 + 4 * 256;
    std::string bytes = "BM";
    put(bytes, offset + static_cast<std::uint32_t>(data.size()), 4);
    put(bytes, 0, 4);
    put(bytes, offset, 4);
    for (const auto& [value, size] : {std::pair{40u, 4},
                                      {kWide, 4},
                                      {kTall, 4},
                                      {1u, 2},
                                      {8u, 2},
                                      {kRle8, 4},
                                      {0u, 4},
                                      {2835u, 4},
                                      {2835u, 4},
                                      {0u, 4},
                                      {0u, 4}}) {
        put(bytes, static_cast<std::uint32_t>(value), size);
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        put(bytes, (i * 0x3F1B27) & 0xFFFFFF, 4);
    }
    ScratchFolder folder;
    const std::string fileName = folder.file("bild.bmp");
    writeFile(fileName, bytes + data);
    const auto colourOf = [](std::uint32_t index) {
        const std::uint32_t rgb = (index * 0x3F1B27) & 0xFFFFFF;
        return platform::makeRgb(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                                 static_cast<int>(rgb & 0xFF));
    };
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE(load);
        {
            // Memory of the picture's size, written over and given back, as a program's is.
            std::vector<std::vector<unsigned char>> used;
            for (int i = 0; i < 4; ++i) {
                used.emplace_back(std::size_t{kWide} * kTall, static_cast<unsigned char>(0xAB + i));
            }
        }
        const auto loaded = platform::loadBmp(fileName);
        ASSERT_EQ(loaded->width(), kWide);
        ASSERT_EQ(loaded->height(), kTall);
        const int bottom = kTall - 1; // the data's first row
        EXPECT_EQ(loaded->canvas().pixel(0, bottom), colourOf(kDrawnIndex));
        EXPECT_EQ(loaded->canvas().pixel(kWide - 1, bottom), colourOf(kDrawnIndex));
        EXPECT_EQ(loaded->canvas().pixel(9, bottom - 31), colourOf(kDrawnIndex));
        EXPECT_EQ(loaded->canvas().pixel(12, bottom - 31), colourOf(kDrawnIndex));
        int leftOut = 0;
        for (int y = 0; y < kTall; ++y) {
            for (int x = 0; x < kWide; ++x) {
                const bool drawn = y == bottom || (y == bottom - 31 && x >= 9 && x < 13);
                if (!drawn && loaded->canvas().pixel(x, y) != colourOf(0)) {
                    ++leftOut;
                }
            }
        }
        EXPECT_EQ(leftOut, 0) << "pixels left out of the data show other colours";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BmpVariant, testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
