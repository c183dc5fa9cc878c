// CFITSIO is loaded with the first FITS file, not with the program. This test is linked
// without it, so that its process shows whether and when the library comes in.

#include "formats/OpenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Linux lists every file mapped into the process in /proc/self/maps, so a loaded library shows
// there by its file name.
bool cfitsioLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(SPEKTRUM_CFITSIO_SONAME) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Unsigned 16-bit samples as a camera writes them: signed big-endian words, BZERO 32768.
void writeCameraFits(const std::filesystem::path& path, int width,
                     const std::vector<std::uint16_t>& samples) {
    std::string header;
    // A FITS header is made of cards of exactly 80 characters; a longer text would make the
    // subtraction wrap around.
    const auto card = [&header](const std::string& text) {
        header += text;
        header.append(80 - text.size(), ' ');
    };
    card("SIMPLE  =                    T");
    card("BITPIX  =                   16");
    card("NAXIS   =                    2");
    // Right-aligns the number in 20 characters after the 10 of the keyword: a width of 3 gives 19
    // blanks and "3".
    card("NAXIS1  = " + std::string(20 - std::to_string(width).size(), ' ') +
         std::to_string(width));
    const std::string rows = std::to_string(samples.size() / static_cast<std::size_t>(width));
    card("NAXIS2  = " + std::string(20 - rows.size(), ' ') + rows);
    card("BZERO   =                32768");
    card("END");
    // Fills the header to one FITS block: 7 cards are 560 characters, so 2320 blanks follow.
    header.append(2880 - header.size(), ' ');
    std::string data;
    for (const std::uint16_t sample : samples) {
        // Flipping the top bit subtracts 32768: sample 0 is stored as -32768 and 65535 as 32767,
        // and BZERO adds it back.
        const auto word = static_cast<std::uint16_t>(sample ^ 0x8000);
        data.push_back(static_cast<char>(word >> 8));
        data.push_back(static_cast<char>(word & 0xFF));
    }
    // Pads to a single block, which limits the picture to 1440 samples.
    data.append(2880 - data.size(), '\0');
    std::ofstream(path, std::ios::binary) << header << data;
}

TEST(CfitsioLoadingTest, LoadedWithTheFirstFitsFileWhichThenReads) {
    // Must come before OpenImage, or the later check would not show what loaded the library.
    ASSERT_FALSE(cfitsioLoaded()) << "the test must not be linked with CFITSIO";
    const std::vector<std::uint16_t> samples = {0, 1000, 65535, 7, 42, 30000};
    const auto path = std::filesystem::temp_directory_path() /
                      ("cfitsio-loading-" + std::to_string(getpid()) + ".fits");
    writeCameraFits(path, 3, samples);

    const auto image = formats::OpenImage(path.string());

    EXPECT_TRUE(cfitsioLoaded());
    ASSERT_EQ(image->width(), 3U);
    ASSERT_EQ(image->height(), 2U);
    std::vector<std::uint16_t> read(samples.size());
    image->readRect(0, 2, 0, 3, read.data());
    EXPECT_EQ(read, samples);
    std::filesystem::remove(path);
}

} // namespace
