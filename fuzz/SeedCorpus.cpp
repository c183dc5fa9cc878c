// Writes the seed inputs of the fuzz targets into the folder given as the only argument: small
// files cut from the sample data, and hand-made files for the variants the sample data do not
// show. One subfolder per target: pic, bmp, text, clipboard, profile.

#include "PicFileWriter.h"
#include "SampleData.h"

#include "platform/Bitmap.h"
#include "platform/BmpFile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checking after the write also catches a file that could not be opened, since the stream is
    // then already in a failed state. The exception ends the run through the handler in main.
    if (!out) {
        throw std::runtime_error("cannot write " + fileName.string());
    }
}

// Overwrites two bytes in place, low byte first: 765 (0x02FD) becomes FD 02. Both bytes must
// already exist, so picBytes sizes its string before calling this.
void putWord(std::string& bytes, std::size_t offset, std::uint16_t word) {
    bytes[offset] = static_cast<char>(word & 0xFF);
    bytes[offset + 1] = static_cast<char>(word >> 8);
}

// The inverse of putWord. Each byte goes through unsigned char because plain char may be signed:
// 0xFD would otherwise turn negative and fill the high byte with ones. The caller must make sure
// that offset + 1 lies inside the string.
std::uint16_t wordAt(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

// Appends the low `size` bytes of the value, so 40 with size 4 gives 28 00 00 00. A size above 4
// would shift a 32-bit value by its full width, which is undefined.
void appendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A PIC file with the header fields the reader reads and `pixels` from 2 × (dataStart div 2)
// on; dataStart is at least 122, so that the pixels never overlap the header.
std::string picBytes(std::uint16_t dataStart, std::uint16_t width, std::uint16_t height,
                     const std::vector<std::uint16_t>& pixels) {
    // The integer division rounds an odd start down: for 131 the string is 130 bytes long and the
    // pixels begin at byte 130, while the header field still says 131. Header bytes not set below
    // stay zero.
    std::string bytes(dataStart / 2 * 2, '\0');
    putWord(bytes, 2, dataStart);
    putWord(bytes, 68, width);
    putWord(bytes, 70, height);
    putWord(bytes, 72, 16);
    for (const std::uint16_t pixel : pixels) {
        bytes.push_back(static_cast<char>(pixel & 0xFF));
        bytes.push_back(static_cast<char>(pixel >> 8));
    }
    return bytes;
}

// Cuts `width` × `height` pixels from column `left` of a sample spectrum.
void writePicCrop(const fs::path& sample, const fs::path& fileName, int left, int width,
                  int height) {
    const std::string bytes = readBytes(sample);
    const std::uint16_t dataStart = wordAt(bytes, 2);
    const std::uint16_t sampleWidth = wordAt(bytes, 68);
    std::vector<std::uint16_t> pixels;
    for (int row = 0; row < height; ++row) {
        for (int column = left; column < left + width; ++column) {
            // Pixels lie row by row, two bytes each, so column 200 of row 0 is at dataStart + 400.
            // left + width must not exceed the sample's width, or the crop would run on into the
            // next row.
            pixels.push_back(wordAt(bytes, dataStart + 2u * (row * sampleWidth + column)));
        }
    }
    sample::writePicFile(fileName, static_cast<std::uint16_t>(width),
                         static_cast<std::uint16_t>(height), pixels, "Ausschnitt");
}

void writePicSeeds(const fs::path& samples, const fs::path& folder) {
    fs::create_directories(folder);
    writePicCrop(samples / "randlin1.pic", folder / "oxygen-line.pic", 200, 48, 8);
    writePicCrop(samples / "randlin2.pic", folder / "iron-line.pic", 300, 24, 30);
    // A single pixel with the largest value a 16-bit word can hold.
    writeBytes(folder / "one-pixel.pic", picBytes(122, 1, 1, {0xFFFF}));
    writeBytes(folder / "full-width-row.pic",
               picBytes(128, 765, 1, std::vector<std::uint16_t>(765, 1234)));
    // The odd start exercises the rounding in picBytes: 131 in the header, pixels from byte 130.
    writeBytes(folder / "odd-data-start.pic", picBytes(131, 3, 2, {1, 2, 3, 4, 5, 6}));
    // Width 0 with height 5 needs no pixels, so the file ends right after its 122 header bytes.
    writeBytes(folder / "no-columns.pic", picBytes(122, 0, 5, {}));
}

// A BMP file of `header` (the info header and any colour table or masks) and `pixels`.
std::string bmpFile(const std::string& header, const std::string& pixels) {
    std::string bytes = "BM";
    // The file header takes 14 bytes: the two letters, the file size, four reserved bytes and the
    // offset of the pixels. The 2 × 2 picture with 32 bits below has 14 + 40 + 16 = 70 bytes, with
    // pixels from 54.
    appendLittleEndian(bytes, static_cast<std::uint32_t>(14 + header.size() + pixels.size()), 4);
    appendLittleEndian(bytes, 0, 4);
    // The offset counts the colour table or masks as well, which is why callers pass them as part
    // of `header`. With 256 colours it is 14 + 40 + 1024 = 1078.
    appendLittleEndian(bytes, static_cast<std::uint32_t>(14 + header.size()), 4);
    return bytes + header + pixels;
}

std::string infoHeader(std::int32_t width, std::int32_t height, int bitsPerPixel,
                       std::uint32_t compression, std::uint32_t colorsUsed) {
    std::string header;
    appendLittleEndian(header, 40, 4);
    appendLittleEndian(header, static_cast<std::uint32_t>(width), 4);
    // The cast keeps the two's complement bits of a negative height: -2 is stored as FE FF FF FF,
    // which marks a picture whose rows run from top to bottom.
    appendLittleEndian(header, static_cast<std::uint32_t>(height), 4);
    appendLittleEndian(header, 1, 2);
    appendLittleEndian(header, static_cast<std::uint32_t>(bitsPerPixel), 2);
    appendLittleEndian(header, compression, 4);
    appendLittleEndian(header, 0, 4);
    appendLittleEndian(header, 3780, 4);
    appendLittleEndian(header, 3780, 4);
    appendLittleEndian(header, colorsUsed, 4);
    appendLittleEndian(header, 0, 4);
    return header;
}

std::string greyTable(int entries) {
    std::string table;
    for (int i = 0; i < entries; ++i) {
        // Spreads the greys evenly from 0 to 255: 16 entries go up in steps of 17, 256 entries in
        // steps of 1. The max avoids a division by zero for a table of one entry.
        const auto grey = static_cast<std::uint32_t>(255 * i / std::max(1, entries - 1));
        appendLittleEndian(table, grey | grey << 8 | grey << 16, 4);
    }
    return table;
}

void writeBmpSeeds(const fs::path& samples, const fs::path& folder) {
    fs::create_directories(folder);
    const QImage background(QString::fromStdString((samples / "randlin.bmp").string()));
    // QImage reports an unreadable file only by being null, and the crops made from it would be
    // null too.
    if (background.isNull()) {
        throw std::runtime_error("the sample background picture cannot be read");
    }
    const QImage crop = background.copy(180, 20, 100, 60);
    crop.save(QString::fromStdString((folder / "background-indexed8.bmp").string()), "BMP");
    // This crop and the monochrome one go through the program's own saveBmp, whereas the indexed
    // one above is encoded by Qt.
    const auto colorCrop = platform::Bitmap::fromImage(crop.convertToFormat(QImage::Format_RGB32));
    platform::saveBmp(*colorCrop, (folder / "background-24bit.bmp").string());
    const auto monochromeCrop =
        platform::Bitmap::fromImage(crop.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
    platform::saveBmp(*monochromeCrop, (folder / "background-1bit.bmp").string());

    // 4 × 2 pixels, 8 bits, run-length coded: two runs and an end of line, then four pixels
    // given one by one and the end of the picture.
    const std::string rle8Pixels("\x02\x10\x02\x20\x00\x00\x00\x04\x30\x40\x50\x60\x00\x01", 14);
    // The pixel string is built with an explicit length because it contains zero bytes; without
    // the 14 it would end after the first four bytes.
    writeBytes(folder / "rle8.bmp",
               bmpFile(infoHeader(4, 2, 8, 1, 256) + greyTable(256), rle8Pixels));
    // The same in 4 bits: a run of alternating 1 and 2, end of line, 3 and 4, end of picture.
    const std::string rle4Pixels("\x04\x12\x00\x00\x04\x34\x00\x01", 8);
    // In 4 bits one byte holds two pixels: 04 12 gives the row 1 2 1 2, and 04 34 gives 3 4 3 4.
    writeBytes(folder / "rle4.bmp",
               bmpFile(infoHeader(4, 2, 4, 2, 16) + greyTable(16), rle4Pixels));
    std::string masks;
    appendLittleEndian(masks, 0xF800, 4);
    appendLittleEndian(masks, 0x07E0, 4);
    appendLittleEndian(masks, 0x001F, 4);
    // Compression 3 means that the three masks follow the 40-byte header. The pixel words are
    // stored low byte first: 00 F8 is 0xF800, pure red, then come green, blue and white.
    writeBytes(folder / "bitfields-565.bmp",
               bmpFile(infoHeader(2, 2, 16, 3, 0) + masks,
                       std::string("\x00\xF8\xE0\x07\x1F\x00\xFF\xFF", 8)));
    writeBytes(folder / "top-down-32bit.bmp",
               bmpFile(infoHeader(2, -2, 32, 0, 0), std::string(16, '\x80')));
    // The older 12-byte header has 16-bit sides and no compression field, so infoHeader cannot
    // build it. A row of two 24-bit pixels takes 6 bytes, padded to 8, hence 16 bytes for two
    // rows.
    std::string coreHeader;
    appendLittleEndian(coreHeader, 12, 4);
    appendLittleEndian(coreHeader, 2, 2);
    appendLittleEndian(coreHeader, 2, 2);
    appendLittleEndian(coreHeader, 1, 2);
    appendLittleEndian(coreHeader, 24, 2);
    writeBytes(folder / "os2-core-24bit.bmp", bmpFile(coreHeader, std::string(16, '\x40')));
}

void writeTextSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    writeBytes(folder / "lines.txt", "Sonnenspektrum\r\nRandlinien\n\nEnde\n");
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; unsplit, \xDF and e would be read as one number too large for a char.
    writeBytes(folder / "windows-1252.txt", "Wellenl\xE4nge \x80 \x84Gr\xFC\xDF"
                                            "e\x93 \x96 \x9F\xFF\n");
    // The byte 0x1A, the end-of-file mark of DOS text files, is followed by more text.
    writeBytes(folder / "ctrl-z.txt", "vorher\n\x1Anachher\n");
    writeBytes(folder / "no-line-end.txt", "ohne Zeilenende");
    // Zero bytes stand inside a line and between CR and LF. The length 6 keeps them in the string.
    writeBytes(folder / "nul.txt", std::string("a\0b\r\0\n", 6));
    writeBytes(folder / "empty.txt", "");
}

std::string pictureFileBytes(const QImage& picture, const char* format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Saving a null picture fails, so a sample background that could not be loaded for the
    // clipboard seeds ends here in an exception.
    if (!picture.save(&buffer, format)) {
        throw std::runtime_error("cannot encode a seed picture");
    }
    return buffer.data().toStdString();
}

// A picture in one of Qt's pixel formats, as ClipboardImageFuzzer reads it: format, width − 1,
// height − 1, for indexed formats the number of colours − 1, then bytes that fill the colour
// table and the pixels over and over.
std::string rawPicture(QImage::Format format, int width, int height, const std::string& bytes) {
    // The leading 2 selects the raw picture branch. The fuzzer adds 1 to each of the next three
    // bytes after a modulo, hence the subtractions: ARGB32 (5) at 5 × 3 becomes 02 04 04 02. Sides
    // from 1 to 256 fit.
    return std::string{'\x02', static_cast<char>(format - 1), static_cast<char>(width - 1),
                       static_cast<char>(height - 1)} +
           bytes;
}

// The first byte of each seed says how ClipboardImageFuzzer offers the rest.
void writeClipboardSeeds(const fs::path& samples, const fs::path& folder) {
    fs::create_directories(folder);
    const QImage crop =
        QImage(QString::fromStdString((samples / "randlin.bmp").string())).copy(200, 30, 64, 40);
    // The prefix is a char, not a string literal, so the zero byte is really prepended.
    writeBytes(folder / "background.png", '\x00' + pictureFileBytes(crop, "PNG"));
    writeBytes(folder / "background.bmp", '\x01' + pictureFileBytes(crop, "BMP"));
    writeBytes(folder / "monochrome.bmp",
               '\x01' + pictureFileBytes(crop.convertToFormat(QImage::Format_Mono), "BMP"));
    writeBytes(folder / "argb32", rawPicture(QImage::Format_ARGB32, 5, 3, "\x10\x80\xF0\x40"));
    // 03 asks for four colours. The other three bytes fill the colour table and then, again from
    // the first of them, the pixels, because the fuzzer's fill does not advance its position.
    writeBytes(folder / "indexed8",
               rawPicture(QImage::Format_Indexed8, 7, 2, std::string("\x03\x00\xFF\x7F", 4)));
    writeBytes(folder / "mono",
               rawPicture(QImage::Format_Mono, 9, 4, std::string("\x01\xAA\x55", 3)));
    // 03 selects data of a named type, and the second byte is the index of that type: 0 for
    // text/plain here, 1 for image/svg+xml in the next seed.
    writeBytes(folder / "text", std::string("\x03\x00Messwerte vom Ostrand", 23));
    writeBytes(folder / "vector", "\x03\x01<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    writeBytes(folder / "nothing", "\x04");
}

// MeasurementFuzzer's input: a column, two clicks, a shift, then the profile's values.
std::string profileSeed(const std::vector<std::int32_t>& profile, int column, int click1,
                        int click2, int shift) {
    std::string bytes;
    // Keeps only the low 16 bits, so values must lie in 0 to 65535 to come back unchanged. Column
    // 310 (0x0136) is written as 36 01. Three such words and the shift byte make up the fuzzer's
    // 7-byte header.
    const auto word = [&bytes](int value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8 & 0xFF);
    };
    word(column);
    word(click1);
    word(click2);
    bytes += static_cast<char>(shift);
    for (const std::int32_t value : profile) {
        word(value);
    }
    return bytes;
}

// The sample's east profile (column means of its exposure), measured at an Fe line.
void writeProfileSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    const sample::LimbSpectrum& east = sample::kSpectra[0];
    // The fixed seed starts the noise from the same state on every run.
    std::mt19937 noise(1);
    const std::vector<std::uint16_t> pixels = sample::limbSpectrumPixels(east, noise);
    std::vector<std::int32_t> means(sample::kColumns, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The pixels lie row by row, so the remainder is the column. The sums are 32-bit, which
        // holds up to 32768 rows of the largest pixel value.
        means[i % sample::kColumns] += pixels[i];
    }
    for (std::int32_t& mean : means) {
        mean /= east.rows;
    }
    // Column 310 lies between the clicks at 220 and 370. The shift makes the fuzzer rotate the
    // west profile, so that east column 0 lands in west column 17.
    writeBytes(folder / "sample-east", profileSeed(means, 310, 220, 370, 17));
    // Forty equal values contain no line at all, while the column and both clicks still lie inside
    // the profile.
    writeBytes(folder / "flat", profileSeed(std::vector<std::int32_t>(40, 1000), 20, 5, 30, 0));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s ZIELORDNER\n", argv[0]);
        return 2;
    }
    // Must be set before the application is constructed, because the platform is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A count of 1 hides the target folder from Qt's argument parsing. Qt keeps a reference to
    // this variable, so it must live as long as the application.
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    try {
        const fs::path folder = argv[1];
        const fs::path samples = folder / "sample-data";
        fs::create_directories(samples);
        // Must come before the pic, bmp and clipboard writers, which read randlin1.pic,
        // randlin2.pic and randlin.bmp from this folder.
        sample::writeSampleData(samples);
        writePicSeeds(samples, folder / "pic");
        writeBmpSeeds(samples, folder / "bmp");
        writeTextSeeds(folder / "text");
        writeClipboardSeeds(samples, folder / "clipboard");
        writeProfileSeeds(folder / "profile");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
