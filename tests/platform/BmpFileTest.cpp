/*
 * Checks the BMP loader and saver through real files: headers and pixel bytes are built by hand,
 * written to a scratch folder and loaded, and the bitmap or the raised error is compared with the
 * expected one. The byte-building helpers let a test change a single header field or cut the data
 * at a chosen place. Other tests save a bitmap and load it back, or look at what a failed save
 * leaves on disk. Bad contents must raise GraphicError, while a path that cannot be read or
 * written must raise InOutError.
 */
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

using platform::Bitmap;
using platform::makeRgb;
using platform::Rgb;

namespace {

// Writes the lowest byte first, as BMP stores its numbers: 54 in four bytes becomes 36 00 00 00 in
// hex, and 0x0100 in two bytes becomes 00 01. `size` may be at most 4, since a shift by 32 or more
// is undefined for a 32-bit value.
void appendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The two headers of an uncompressed BMP file, followed by `pixelBytes` bytes of pixel data.
std::string bmpBytes(std::int32_t width, std::int32_t height, int bitsPerPixel,
                     std::size_t pixelBytes) {
    std::string bytes = "BM";
    // The file size counts the 14-byte file header, the 40-byte info header and the pixels: 54 +
    // 320 = 374 for a 10 × 10 picture at 24 bits.
    appendLittleEndian(bytes, static_cast<std::uint32_t>(54 + pixelBytes), 4);
    appendLittleEndian(bytes, 0, 4);
    // This field lies at byte 10 and says where the pixels start. Tests that insert a colour table
    // after the headers must raise it by four bytes per entry.
    appendLittleEndian(bytes, 54, 4);
    appendLittleEndian(bytes, 40, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
    // A negative height wraps to its two's complement here, which BMP reads as rows stored from
    // the top down.
    appendLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
    appendLittleEndian(bytes, 1, 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(bitsPerPixel), 2);
    // Compression 0 at byte 30 means plain rows; the run-length test overwrites this byte.
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(pixelBytes), 4);
    appendLittleEndian(bytes, 3780, 4);
    appendLittleEndian(bytes, 3780, 4);
    // Zero colours used stands for a full table: two entries at 1 bit, 256 at 8 bits.
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, 0, 4);
    bytes.append(pixelBytes, '\x7F');
    return bytes;
}

// Reads the depth straight from the header, independently of the loader under test. The casts to
// unsigned char keep bytes above 0x7F from turning negative before they are combined, and at()
// throws if the file is too short to hold the field.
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
        // The components run from 0 to 63, so the factor 4 takes the brightest to 252 and not to
        // 255.
        colors.push_back(makeRgb(4 * row[0], 4 * row[1], 4 * row[2]));
    }
    for (const Rgb fixed :
         {makeRgb(255, 255, 255), makeRgb(0, 0, 0), makeRgb(0, 0, 255), makeRgb(0, 128, 0),
          makeRgb(255, 0, 0), makeRgb(128, 0, 0), makeRgb(0, 255, 255), makeRgb(0, 255, 0),
          makeRgb(128, 128, 128), makeRgb(255, 255, 0), makeRgb(255, 0, 255), makeRgb(128, 0, 128),
          makeRgb(192, 192, 192), makeRgb(0, 0, 128), makeRgb(128, 128, 0), makeRgb(0, 128, 128)}) {
        // These sixteen follow the sixteen above, giving 32 entries; the round-trip test takes its
        // index modulo 32 and relies on that count.
        colors.push_back(fixed);
    }
    return colors;
}

// GoogleTest builds a new fixture for each test, so the tests can reuse file names without meeting
// each other's files.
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
            // The diagonal pattern starts row 0 with colour 0 and row 31 with colour 31, so rows
            // in the wrong order or shifted by their padding show up. A row holds 17 × 3 = 51
            // bytes and is padded to 52.
            bitmap.canvas().setPixel(x, y, colors[static_cast<std::size_t>((x + y) % 32)]);
        }
    }
    const std::string fileName = folder.file("farbig.bmp");

    platform::saveBmp(bitmap, fileName);
    const auto loaded = platform::loadBmp(fileName);

    // The depth is read from the file itself: a 32-bit bitmap must go to disk at 24 bits per
    // pixel.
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
    // Thirteen pixels at one bit fill one byte and five bits of the next, so the row ends inside a
    // byte before it is padded to four bytes.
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

// A one-bit file whose two colours are not black and white keeps them; a monochrome surface
// reduces them when the picture is drawn on it.
TEST_F(BmpFile, OneBitFileWithOtherColoursKeepsThem) {
    // With no pixel bytes requested this is just the 54 bytes of headers, so that the colour table
    // and the row can be appended behind them.
    std::string bytes = bmpBytes(8, 1, 1, 0);
    // 54 + 2 × 4 = 62 fits into the lowest byte of the offset field, so the other three stay zero.
    bytes[10] = 62;                            // pixel data after the two-entry colour table
    appendLittleEndian(bytes, 0x00FF0000u, 4); // red
    appendLittleEndian(bytes, 0x000000FFu, 4); // blue
    // The byte 0x0F comes first, and its highest bit is the leftmost pixel, so the bits 00001111
    // give the order of the entries. The three zero bytes pad the row to four.
    appendLittleEndian(bytes, 0x0000000Fu, 4); // four pixels of entry 0, four of entry 1
    const std::string fileName = folder.file("zweifarbig.bmp");
    writeFile(fileName, bytes);

    const auto loaded = platform::loadBmp(fileName);
    Bitmap monochrome(8, 1, Bitmap::Format::Monochrome);
    monochrome.canvas().draw(0, 0, *loaded);

    // One bit per pixel does not make a bitmap monochrome; the two colours decide.
    EXPECT_FALSE(loaded->isMonochrome());
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(loaded->canvas().pixel(x, 0), x < 4 ? makeRgb(255, 0, 0) : makeRgb(0, 0, 255))
            << x;
        EXPECT_EQ(monochrome.canvas().pixel(x, 0), platform::kBlack) << x;
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores; `bytes` is the entire content of the file.
struct BadFileCase {
    const char* name;
    std::string bytes;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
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
    // The error is caught by hand because its text matters as well as its type. An exception of an
    // unrelated type passes this handler and fails the test.
    try {
        platform::loadBmp(fileName);
        FAIL() << "no error raised";
    } catch (const platform::GraphicError& error) {
        EXPECT_NE(std::string(error.what()).find(platform::quoted(fileName)), std::string::npos)
            << error.what();
    }
}

// Overwrites one field in a copy of the file. The replacement has the same length as the field, so
// later offsets stay put: offset 14, value 7 and size 4 turn the info header's size from 40 into
// 7.
std::string withHeaderField(std::string bytes, std::size_t offset, std::uint32_t value, int size) {
    std::string field;
    appendLittleEndian(field, value, size);
    bytes.replace(offset, static_cast<std::size_t>(size), field);
    return bytes;
}

// The cuts fall at chosen places: 30 bytes end just after the depth field, and 54 + 100 leaves 100
// of the 320 pixel bytes that ten rows of 32 need. The huge sizes declare 10,000,000,000 pixels,
// more than 32 bits can count, once with a negative height.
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
    // 8192 × 8193 is 67,117,056 pixels, one row more than 8192 squared. The file has no pixel data
    // either, yet the message must speak of the size.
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
    // Twenty pixels take 60 bytes, already a multiple of four, so the byte cut off below belongs
    // to a pixel and not to padding.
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
        // The whole message is compared, because it must name both the file and the folder that is
        // absent.
        EXPECT_EQ(std::string(error.what()), "Die Datei " + platform::quoted(fileName) +
                                                 " konnte nicht gespeichert werden: Den Ordner " +
                                                 platform::quoted(missingFolder) +
                                                 " gibt es nicht.");
    }
    // A save must not create the folder on its own.
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

TEST_F(BmpFile, SaveOntoAFolderRaisesInOutErrorAndKeepsTheFolder) {
    Bitmap bitmap(4, 4, Bitmap::Format::Color32);
    const std::string taken = folder.file("ordner.bmp");
    std::filesystem::create_directory(taken);
    // The folder gets a file inside, so that its removal or replacement would be noticed.
    writeFile(taken + "/inhalt.txt", "bleibt");

    EXPECT_THROW(platform::saveBmp(bitmap, taken), platform::InOutError);

    EXPECT_EQ(readFile(taken + "/inhalt.txt"), "bleibt");
}

// A picture with no pixels cannot be written; the file it was to replace must survive.
TEST_F(BmpFile, FailedSaveLeavesTheExistingFileAsItWas) {
    const std::string fileName = folder.file("alt.bmp");
    writeFile(fileName, "alter Inhalt");
    Bitmap empty(0, 0, Bitmap::Format::Color32);

    EXPECT_THROW(platform::saveBmp(empty, fileName), platform::InOutError);

    EXPECT_EQ(readFile(fileName), "alter Inhalt");
    // Counts the entries of the scratch folder. Only the old file may be there, so a half-written
    // file beside it would raise the count to 2.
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
    // The old text is no BMP file, so a successful load already shows that it was replaced.
    EXPECT_EQ(loaded->canvas().pixel(1, 1), makeRgb(1, 2, 3));
}

} // namespace

namespace {

// A run-length picture of 8-bit indices whose data end at once: a few bytes that declare a
// picture of width × height.
std::string runLengthBomb(std::int32_t width, std::int32_t height) {
    std::string bytes = bmpBytes(width, height, 8, 0);
    // 1078 is 0x0436, stored as 36 04.
    bytes[10] = static_cast<char>(0x36); // pixel data after 256 colours: offset 54 + 1024
    bytes[11] = static_cast<char>(0x04);
    bytes[30] = 1; // RLE8
    for (int i = 0; i < 256; ++i) {
        // Multiplying by 0x010101 repeats the index in all three channels, so entry 0 is black and
        // entry 255 is white.
        appendLittleEndian(bytes, static_cast<std::uint32_t>(i * 0x010101), 4);
    }
    appendLittleEndian(bytes, 0x0100, 2); // end of picture
    return bytes;
}

class BmpMemory : public testing::Test {
  protected:
    ScratchFolder folder;
};

// Whole, it would take 64 MiB of indices and 256 MiB of bitmap: more than a picture may take.
TEST_F(BmpMemory, RunLengthBombIsRefusedWholeBeforeDecoding) {
    const std::string fileName = folder.file("bombe.bmp");
    writeFile(fileName, runLengthBomb(8192, 8192));
    // The file is 54 + 1024 + 2 = 1080 bytes long, so its length gives no hint of the declared
    // size.
    ASSERT_LT(readFile(fileName).size(), 1200u);

    try {
        platform::loadBmp(fileName);
        FAIL() << "the whole picture was decoded";
    } catch (const platform::GraphicError& error) {
        EXPECT_EQ(std::string(error.what()), "Das Bild in \u201E" + fileName +
                                                 "\u201C ist mit 8192 \u00D7 8192 Pixeln zu "
                                                 "gro\u00DF.");
    }
}

// Only the part on the surface is kept: the same bomb lands on a small surface as its first
// index's colour where the data left the rows undrawn.
TEST_F(BmpMemory, VisiblePartOfTheBombIsDrawn) {
    const std::string fileName = folder.file("bombe.bmp");
    writeFile(fileName, runLengthBomb(8192, 8192));
    Bitmap surface(40, 30, Bitmap::Format::Color32);

    const auto part =
        platform::loadVisibleBmp(fileName, 40, 30, [](QSize) { return QPoint(-100, -100); });
    surface.canvas().drawPicture(part.x, part.y, part.picture);

    EXPECT_EQ(part.picture.width(), 40);
    EXPECT_EQ(part.picture.height(), 30);
    // A new surface is white, so black here comes from the part that was drawn.
    EXPECT_EQ(surface.canvas().pixel(0, 0), platform::kBlack);
    EXPECT_EQ(surface.canvas().pixel(39, 29), platform::kBlack);
}

struct Placement {
    const char* name;
    int x;
    int y;
};

void PrintTo(const Placement& p, std::ostream* out) {
    *out << p.name;
}

class VisibleBmpPart : public testing::TestWithParam<Placement> {
  protected:
    ScratchFolder folder;
};

// Drawing the visible part gives the pixels that drawing the whole picture gives.
TEST_P(VisibleBmpPart, DrawsAsTheWholePicture) {
    Bitmap picture(37, 23, Bitmap::Format::Color32);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            // The largest values are 36 × 7 = 252 and 22 × 11 = 242, so neither channel wraps; red
            // gives the column and green the row.
            picture.canvas().setPixel(x, y, makeRgb(x * 7, y * 11, (x * y) % 256));
        }
    }
    const std::string fileName = folder.file("bild.bmp");
    platform::saveBmp(picture, fileName);
    const Placement& at = GetParam();
    Bitmap whole(20, 10, Bitmap::Format::Color32);
    Bitmap visible(20, 10, Bitmap::Format::Color32);

    whole.canvas().draw(at.x, at.y, *platform::loadBmp(fileName));
    const auto part = platform::loadVisibleBmp(fileName, 20, 10, [&](QSize size) {
        // The callback must be told the size of the whole picture, even when little of it will be
        // seen.
        EXPECT_EQ(size, QSize(37, 23));
        return QPoint(at.x, at.y);
    });
    visible.canvas().drawPicture(part.x, part.y, part.picture);

    EXPECT_TRUE(visible.image() == whole.image());
}

// Centring gives (20 - 37) / 2 = -8 and (10 - 23) / 2 = -6 with truncation. At (15, 7) only 5 × 3
// pixels remain, and at (-40, -30) the picture ends at column -4 and row -8, before the surface
// begins.
INSTANTIATE_TEST_SUITE_P(Placements, VisibleBmpPart,
                         testing::Values(Placement{"centred_larger", -8, -6},
                                         Placement{"inside", 3, 2},
                                         Placement{"cut_right_and_below", 15, 7},
                                         Placement{"off_the_surface", 100, 100},
                                         Placement{"off_to_the_upper_left", -40, -30}),
                         [](const auto& info) { return std::string(info.param.name); });

// An input the BMP fuzz target found (fuzz/inputs/bmp/row-check-overflow.bin): a GIF that
// the reader once took by its content, whose fields read as a BMP header overflowed 64 bits in
// the row check. Under UndefinedBehaviorSanitizer any overflow ends the test.
TEST(BmpFuzzFindings, RowCheckOverflowInputIsRefused) {
    ScratchFolder folder;
    const std::string fileName = folder.file("fund.bmp");
    // The explicit length of 71 is needed because the data contain zero bytes, at which a plain C
    // string would end.
    writeFile(fileName,
              std::string("\x47\x49\x46\x38\x37\x61\x30\x1b\x1b\x1b\x1b\x1b\x1b\x2c\x1b\x1b\x1b\x1b"
                          "\x21\x1b\x49\x46\x38\x37\x61\x2c\x1f\x1b\x1b\xeb\x00\x00\x00\x00\xe4\xb3"
                          "\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x0a\x1b\x1b\x47\x49\x46\x37\x34\x61\x1b"
                          "\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b",
                          71));

    EXPECT_THROW(platform::loadBmp(fileName), platform::GraphicError);
}

} // namespace
