#include "platform/BmpFile.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

using platform::Bitmap;
using platform::makeRgb;
using platform::Rgb;

namespace {

void appendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The two headers of an uncompressed BMP file, followed by `pixelBytes` bytes of pixel data.
std::string bmpBytes(std::int32_t width, std::int32_t height, int bitsPerPixel,
                     std::size_t pixelBytes) {
    std::string bytes = "BM";
    appendLittleEndian(bytes, static_cast<std::uint32_t>(54 + pixelBytes), 4);
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, 54, 4);
    appendLittleEndian(bytes, 40, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
    appendLittleEndian(bytes, 1, 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(bitsPerPixel), 2);
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(pixelBytes), 4);
    appendLittleEndian(bytes, 3780, 4);
    appendLittleEndian(bytes, 3780, 4);
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, 0, 4);
    bytes.append(pixelBytes, '\x7F');
    return bytes;
}

int bitsPerPixelField(const std::string& fileBytes) {
    return static_cast<unsigned char>(fileBytes.at(28)) |
           (static_cast<unsigned char>(fileBytes.at(29)) << 8);
}

// The colours the program's palettes hold: the sixteen of the 16-colour set-up, and the sixteen
// fixed colours of the colour mode.
std::vector<Rgb> paletteColors() {
    const int vga[16][3] = {{0, 0, 0},    {0, 0, 40},  {0, 40, 0},   {0, 40, 40},
                            {40, 7, 7},   {40, 0, 40}, {40, 30, 0},  {49, 49, 49},
                            {26, 26, 26}, {0, 0, 63},  {9, 63, 9},   {0, 63, 63},
                            {63, 10, 10}, {44, 0, 63}, {63, 63, 18}, {63, 63, 63}};
    std::vector<Rgb> colors;
    for (const auto& row : vga) {
        colors.push_back(makeRgb(4 * row[0], 4 * row[1], 4 * row[2]));
    }
    for (const Rgb fixed :
         {makeRgb(255, 255, 255), makeRgb(0, 0, 0), makeRgb(0, 0, 255), makeRgb(0, 128, 0),
          makeRgb(255, 0, 0), makeRgb(128, 0, 0), makeRgb(0, 255, 255), makeRgb(0, 255, 0),
          makeRgb(128, 128, 128), makeRgb(255, 255, 0), makeRgb(255, 0, 255), makeRgb(128, 0, 128),
          makeRgb(192, 192, 192), makeRgb(0, 0, 128), makeRgb(128, 128, 0), makeRgb(0, 128, 128)}) {
        colors.push_back(fixed);
    }
    return colors;
}

class BmpFile : public testing::Test {
  protected:
    ScratchFolder folder;
};

// 17 columns make rows whose byte count needs padding.
TEST_F(BmpFile, ColorBitmapSurvivesARoundTripExactly) {
    const std::vector<Rgb> colors = paletteColors();
    Bitmap bitmap(17, static_cast<int>(colors.size()), Bitmap::Format::Color32);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            bitmap.canvas().setPixel(x, y, colors[static_cast<std::size_t>((x + y) % 32)]);
        }
    }
    const std::string fileName = folder.file("farbig.bmp");

    platform::saveBmp(bitmap, fileName);
    const auto loaded = platform::loadBmp(fileName);

    EXPECT_EQ(bitsPerPixelField(readFile(fileName)), 24);
    ASSERT_EQ(loaded->width(), 17);
    ASSERT_EQ(loaded->height(), bitmap.height());
    EXPECT_FALSE(loaded->isMonochrome());
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            ASSERT_EQ(loaded->canvas().pixel(x, y), bitmap.canvas().pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(BmpFile, MonochromeBitmapIsSavedAtOneBitAndLoadsAsMonochrome) {
    Bitmap bitmap(13, 5, Bitmap::Format::Monochrome);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 13; ++x) {
            bitmap.canvas().setPixel(x, y,
                                     (x * y + x) % 3 == 0 ? platform::kBlack : platform::kWhite);
        }
    }
    const std::string fileName = folder.file("schwarzweiss.bmp");

    platform::saveBmp(bitmap, fileName);
    const auto loaded = platform::loadBmp(fileName);

    EXPECT_EQ(bitsPerPixelField(readFile(fileName)), 1);
    ASSERT_EQ(loaded->width(), 13);
    ASSERT_EQ(loaded->height(), 5);
    EXPECT_TRUE(loaded->isMonochrome());
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 13; ++x) {
            ASSERT_EQ(loaded->canvas().pixel(x, y), bitmap.canvas().pixel(x, y)) << x << "," << y;
        }
    }
}

// A one-bit file whose two colours are not black and white still loads as black and white.
TEST_F(BmpFile, OneBitFileWithOtherColoursLoadsAsBlackAndWhite) {
    std::string bytes = bmpBytes(8, 1, 1, 0);
    bytes[10] = 62;                            // pixel data after the two-entry colour table
    appendLittleEndian(bytes, 0x00800000u, 4); // dark red
    appendLittleEndian(bytes, 0x00FFFF00u, 4); // yellow
    appendLittleEndian(bytes, 0x0000000Fu, 4); // four pixels of entry 0, four of entry 1
    const std::string fileName = folder.file("zweifarbig.bmp");
    writeFile(fileName, bytes);

    const auto loaded = platform::loadBmp(fileName);

    ASSERT_TRUE(loaded->isMonochrome());
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(loaded->canvas().pixel(x, 0), x < 4 ? platform::kBlack : platform::kWhite) << x;
    }
}

struct BadFileCase {
    const char* name;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const BadFileCase& c) {
    return out << c.name;
}

class BadBmpFileTest : public testing::TestWithParam<BadFileCase> {
  protected:
    ScratchFolder folder;
};

TEST_P(BadBmpFileTest, RaisesGraphicErrorNamingTheFile) {
    const std::string fileName = folder.file("kaputt.bmp");
    writeFile(fileName, GetParam().bytes);
    try {
        platform::loadBmp(fileName);
        FAIL() << "no error raised";
    } catch (const platform::GraphicError& error) {
        EXPECT_NE(std::string(error.what()).find(platform::quoted(fileName)), std::string::npos)
            << error.what();
    }
}

std::string withHeaderField(std::string bytes, std::size_t offset, std::uint32_t value, int size) {
    std::string field;
    appendLittleEndian(field, value, size);
    bytes.replace(offset, static_cast<std::size_t>(size), field);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadBmpFileTest,
    testing::Values(BadFileCase{"emptyFile", ""}, BadFileCase{"plainText", "Hallo, Welt!\n"},
                    BadFileCase{"headerCutShort", bmpBytes(10, 10, 24, 320).substr(0, 30)},
                    BadFileCase{"pixelsCutShort", bmpBytes(10, 10, 24, 320).substr(0, 54 + 100)},
                    BadFileCase{"noPixelsAtAll", bmpBytes(10, 10, 24, 0)},
                    BadFileCase{"badInfoHeaderSize",
                                withHeaderField(bmpBytes(4, 4, 24, 64), 14, 7, 4)},
                    BadFileCase{"badBitsPerPixel", bmpBytes(4, 4, 13, 64)},
                    BadFileCase{"zeroSize", bmpBytes(0, 0, 24, 0)},
                    BadFileCase{"zeroWidth", bmpBytes(0, 5, 24, 0)},
                    BadFileCase{"huge", bmpBytes(100000, 100000, 24, 0)},
                    BadFileCase{"hugeTopDown", bmpBytes(100000, -100000, 24, 0)}),
    [](const auto& info) { return info.param.name; });

// Just over what the program holds, though the decoder would take it.
TEST_F(BmpFile, PictureTooBigToHoldIsRefusedForItsSize) {
    const std::string fileName = folder.file("riesig.bmp");
    writeFile(fileName, bmpBytes(8192, 8193, 24, 0));
    try {
        platform::loadBmp(fileName);
        FAIL() << "no error raised";
    } catch (const platform::GraphicError& error) {
        EXPECT_NE(std::string(error.what()).find("8192 \u00D7 8193"), std::string::npos)
            << error.what();
    }
}

TEST_F(BmpFile, SavedFileMissingItsLastByteIsRefused) {
    Bitmap bitmap(20, 20, Bitmap::Format::Color32);
    const std::string fileName = folder.file("abgeschnitten.bmp");
    platform::saveBmp(bitmap, fileName);
    const std::string bytes = readFile(fileName);
    writeFile(fileName, bytes.substr(0, bytes.size() - 1));

    EXPECT_THROW(platform::loadBmp(fileName), platform::GraphicError);
}

TEST_F(BmpFile, MissingFileRaisesInOutErrorNamingIt) {
    const std::string fileName = folder.file("fehlt.bmp");
    try {
        platform::loadBmp(fileName);
        FAIL() << "no error raised";
    } catch (const platform::InOutError& error) {
        EXPECT_NE(std::string(error.what()).find(platform::quoted(fileName)), std::string::npos)
            << error.what();
    }
}

TEST_F(BmpFile, SaveIntoAMissingFolderSaysSoInGerman) {
    Bitmap bitmap(4, 4, Bitmap::Format::Color32);
    const std::string missingFolder = folder.file("gibtesnicht");
    const std::string fileName = missingFolder + "/bild.bmp";
    try {
        platform::saveBmp(bitmap, fileName);
        FAIL() << "no error raised";
    } catch (const platform::InOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Die Datei " + platform::quoted(fileName) +
                                                 " konnte nicht gespeichert werden: Den Ordner " +
                                                 platform::quoted(missingFolder) +
                                                 " gibt es nicht.");
    }
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

TEST_F(BmpFile, SaveOntoAFolderRaisesInOutErrorAndKeepsTheFolder) {
    Bitmap bitmap(4, 4, Bitmap::Format::Color32);
    const std::string taken = folder.file("ordner.bmp");
    std::filesystem::create_directory(taken);
    writeFile(taken + "/inhalt.txt", "bleibt");

    EXPECT_THROW(platform::saveBmp(bitmap, taken), platform::InOutError);

    EXPECT_EQ(readFile(taken + "/inhalt.txt"), "bleibt");
}

// A FIFO would have become a plain file: the save is refused and the FIFO stays.
TEST_F(BmpFile, SaveOntoAFifoIsRefusedAndKeepsTheFifo) {
    Bitmap bitmap(4, 4, Bitmap::Format::Color32);
    const std::string fifo = folder.file("rohr.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    try {
        platform::saveBmp(bitmap, fifo);
        FAIL() << "no error raised";
    } catch (const platform::InOutError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Die Datei " + platform::quoted(fifo) +
                      " konnte nicht gespeichert werden: Sie ist keine gew\u00F6hnliche Datei.");
    }

    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A picture with no pixels cannot be written; the file it was to replace must survive.
TEST_F(BmpFile, FailedSaveLeavesTheExistingFileAsItWas) {
    const std::string fileName = folder.file("alt.bmp");
    writeFile(fileName, "alter Inhalt");
    Bitmap empty(0, 0, Bitmap::Format::Color32);

    EXPECT_THROW(platform::saveBmp(empty, fileName), platform::InOutError);

    EXPECT_EQ(readFile(fileName), "alter Inhalt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left behind";
}

TEST_F(BmpFile, SaveReplacesAnExistingFile) {
    const std::string fileName = folder.file("alt.bmp");
    writeFile(fileName, "alter Inhalt");
    Bitmap bitmap(3, 2, Bitmap::Format::Color32);
    bitmap.canvas().setPixel(1, 1, makeRgb(1, 2, 3));

    platform::saveBmp(bitmap, fileName);

    const auto loaded = platform::loadBmp(fileName);
    EXPECT_EQ(loaded->canvas().pixel(1, 1), makeRgb(1, 2, 3));
}

} // namespace
