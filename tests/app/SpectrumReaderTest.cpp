/*
 * Checks ReadSpectrum on small PIC images built in memory and written to a scratch folder: how it
 * averages the columns, what it leaves behind after a failure, and that the number of threads does
 * not change the result. The reader hands back more than the profile it is given; image size,
 * extremes and the status message go into globals, so the fixture clears these around each test.
 * Refusal tests first read a good file, so that values kept from it can be told from values that
 * were merely reset.
 */
#include "app/SpectrumReader.h"

#include "PicFile.h"
#include "support/TestFiles.h"

#include "kernel/DrawingState.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <ostream>
#include <thread>

namespace {

// The directory iterator's own descriptor is counted as well, so only the difference between two
// counts means anything. /proc/self/fd ties this to Linux.
std::ptrdiff_t openFileCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
}

// Zero as the minimum differs from the reader's own starting value of 1000000, so a test can tell
// whether a read has set it.
void resetReader() {
    Profile1.fill(0);
    Profile2.fill(0);
    ImageWidth = 0;
    ImageHeight = 0;
    ProfileMin = 0;
    ProfileMax = 0;
}

class SpectrumReader : public testing::Test {
  protected:
    // Cleared before as well as after, since the globals are shared with whatever other tests run
    // in the same process.
    void SetUp() override {
        DrawingState = DrawingStateRecord{};
        resetReader();
    }
    void TearDown() override {
        DrawingState = DrawingStateRecord{};
        resetReader();
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string fileName = folder.file(name);
        writeFile(fileName, bytes);
        return fileName;
    }

    ScratchFolder folder;
};

TEST_F(SpectrumReader, FullWordCountsAsUnsigned) {
    // Read as a signed word, 0xFFFF would be -1 and would become the minimum instead of the
    // maximum.
    ReadSpectrum(write("a.pic", picBytes(uniformColumns({0xFFFF, 1}, 1))), Profile1);
    EXPECT_EQ(Profile1[0], 65535);
    EXPECT_EQ(ProfileMax, 65535);
    EXPECT_EQ(ProfileMin, 1);
}

TEST_F(SpectrumReader, MeanDropsRemainder) {
    // The pixels lie row by row, so column 0 holds 3 and 4 and column 1 holds 10 and 11. Their
    // means 3.5 and 10.5 are cut to 3 and 10; rounding would give 4 and 11.
    PicImage image{2, 2, {3, 10, 4, 11}};
    ReadSpectrum(write("a.pic", picBytes(image)), Profile1);
    EXPECT_EQ(Profile1[0], 3);
    EXPECT_EQ(Profile1[1], 10);
    EXPECT_EQ(ProfileMin, 3);
    EXPECT_EQ(ProfileMax, 10);
    EXPECT_EQ(ImageWidth, 2);
    EXPECT_EQ(ImageHeight, 2);
}

TEST_F(SpectrumReader, SingleRowIsTheProfile) {
    PicImage image{4, 1, {7, 0, 65000, 12}};
    ReadSpectrum(write("a.pic", picBytes(image)), Profile2);
    EXPECT_EQ((std::vector<std::int32_t>(Profile2.begin(), Profile2.begin() + 4)),
              (std::vector<std::int32_t>{7, 0, 65000, 12}));
    EXPECT_EQ(ProfileMin, 0);
    EXPECT_EQ(ProfileMax, 65000);
}

TEST_F(SpectrumReader, TallImageOfFullWordsDoesNotOverflow) {
    // 40000 rows of 65535 add up to 2621400000, more than a signed 32-bit sum can hold.
    ReadSpectrum(write("a.pic", picBytes(uniformColumns({0xFFFF, 0xFFFE}, 40000))), Profile1);
    EXPECT_EQ(Profile1[0], 65535);
    EXPECT_EQ(Profile1[1], 65534);
}

TEST_F(SpectrumReader, OddDataStartReadsFromTheEvenByteBelow) {
    std::string bytes = picBytes(PicImage{2, 1, {0x1234, 0x5678}, 512});
    // Overwrites the data start in header bytes 2 and 3 with 513, low byte first, while the pixels
    // stay at 512. Starting at 513 would join bytes of neighbouring pixels.
    bytes[2] = static_cast<char>(513 & 0xFF);
    bytes[3] = static_cast<char>(513 >> 8);
    ReadSpectrum(write("a.pic", bytes), Profile1);
    EXPECT_EQ(Profile1[0], 0x1234);
    EXPECT_EQ(Profile1[1], 0x5678);
}

TEST_F(SpectrumReader, DataAfterTheLastRowIsIgnored) {
    std::string bytes = picBytes(uniformColumns({100, 200}, 2));
    // Six bytes are three more pixels of 65535. Taken as a third row, they would lift the first
    // mean from 100 to 21911.
    bytes += std::string(6, '\xFF');
    ReadSpectrum(write("a.pic", bytes), Profile1);
    EXPECT_EQ(Profile1[0], 100);
    EXPECT_EQ(Profile1[1], 200);
}

TEST_F(SpectrumReader, SameFileTwiceGivesSameProfile) {
    const std::string fileName = write("a.pic", picBytes(PicImage{3, 2, {1, 2, 3, 5, 6, 7}}));
    ReadSpectrum(fileName, Profile1);
    const Profile first = Profile1;
    // The second read goes into the already filled profile, so sums carried over from the first
    // would show here.
    ReadSpectrum(fileName, Profile1);
    EXPECT_EQ(Profile1, first);
    EXPECT_EQ(Profile1[2], 5);
}

TEST_F(SpectrumReader, WidthZeroLeavesStartingExtremes) {
    // Nines beforehand show that even a read without columns clears the profile.
    Profile1.fill(9);
    ReadSpectrum(write("a.pic", picBytes(PicImage{0, 3, {}})), Profile1);
    EXPECT_EQ(Profile1, Profile{});
    EXPECT_EQ(ImageWidth, 0);
    EXPECT_EQ(ImageHeight, 3);
    // With no column to compare, both extremes keep their starting values, and the minimum stands
    // above the maximum. Width 0 is accepted, whereas columns without rows are refused.
    EXPECT_EQ(ProfileMin, 1000000);
    EXPECT_EQ(ProfileMax, 0);
}

TEST_F(SpectrumReader, MissingFileReportsAndChangesNothing) {
    ReadSpectrum(write("a.pic", picBytes(uniformColumns({40, 50}, 2))), Profile1);
    Profile2.fill(4);
    const std::string missing = folder.file("randlin2.pic");
    // A file that is not there raises nothing: the reader only sets the status text, and size and
    // extremes stay those of the previous read.
    ReadSpectrum(missing, Profile2);
    EXPECT_EQ(DrawingState.StatusLeft, " Bild " + missing + " nicht gefunden !");
    EXPECT_EQ(Profile2[0], 4);
    EXPECT_EQ(Profile2[764], 4);
    EXPECT_EQ(ImageWidth, 2);
    EXPECT_EQ(ImageHeight, 2);
    EXPECT_EQ(ProfileMin, 40);
    EXPECT_EQ(ProfileMax, 50);
}

TEST_F(SpectrumReader, SuccessfulReadKeepsEarlierMessage) {
    // A read that succeeds must not clear the text, or the report about the first image would be
    // lost once the second one is read.
    DrawingState.StatusLeft = " Bild randlin1.pic nicht gefunden !";
    ReadSpectrum(write("a.pic", picBytes(uniformColumns({1}, 1))), Profile2);
    EXPECT_EQ(DrawingState.StatusLeft, " Bild randlin1.pic nicht gefunden !");
}

class SpectrumReaderWidth : public SpectrumReader,
                            public testing::WithParamInterface<std::uint16_t> {};

TEST_P(SpectrumReaderWidth, FillsOwnColumnsAndClearsTheRest) {
    const std::uint16_t width = GetParam();
    std::vector<std::uint16_t> columns(width);
    std::iota(columns.begin(), columns.end(), std::uint16_t{1000});
    // No mean can be negative, so a column the reader fails to write or clear shows up as -1.
    Profile1.fill(-1);
    ReadSpectrum(write("a.pic", picBytes(uniformColumns(columns, 3))), Profile1);
    for (std::int32_t column = 0; column < MaxColumns; ++column) {
        const std::int32_t expected = column < width ? 1000 + column : 0;
        ASSERT_EQ(Profile1[static_cast<std::size_t>(column)], expected) << column;
    }
    EXPECT_EQ(ProfileMin, 1000);
    EXPECT_EQ(ProfileMax, 1000 + width - 1);
}

// One column, a middling width and the full profile; 766 columns are among the refused files
// below.
INSTANTIATE_TEST_SUITE_P(Widths, SpectrumReaderWidth, testing::Values(1, 500, 765));

// An image of pseudo-random pixels over the whole 16-bit range, the same for the same size.
PicImage madeUpImage(std::uint16_t width, std::uint16_t height) {
    // The product is formed in std::size_t because two 16-bit sides multiplied as int can
    // overflow.
    PicImage image{width, height, std::vector<std::uint16_t>(std::size_t{width} * height)};
    // An xorshift generator: the state must not start at 0, because shifts and exclusive-ors would
    // keep it there and all pixels would be 0.
    std::uint32_t state = 2463534242u;
    for (std::uint16_t& pixel : image.pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        pixel = static_cast<std::uint16_t>(state >> 8);
    }
    return image;
}

// The plain reference the reader is measured against: one thread, 64-bit sums, remainder dropped,
// columns past the width left at 0. The image needs at least one row and no more columns than a
// profile holds.
Profile columnMeans(const PicImage& image) {
    Profile means{};
    for (std::size_t column = 0; column < image.width; ++column) {
        std::uint64_t sum = 0;
        for (std::size_t row = 0; row < image.height; ++row) {
            sum += image.pixels[row * image.width + column];
        }
        means[column] = static_cast<std::int32_t>(sum / image.height);
    }
    return means;
}

struct SplitCase {
    const char* name;
    std::uint16_t width;
    std::uint16_t height;
    unsigned threadCount;
};

class SpectrumReaderThreads : public SpectrumReader,
                              public testing::WithParamInterface<SplitCase> {};

TEST_P(SpectrumReaderThreads, SeveralThreadsGiveTheProfileOfOne) {
    const SplitCase& split = GetParam();
    const PicImage image = madeUpImage(split.width, split.height);
    const std::string fileName = write("a.pic", picBytes(image));
    ReadSpectrum(fileName, Profile1, 1);
    // Saved now because the next read overwrites the global extremes.
    const std::int32_t oneThreadMin = ProfileMin;
    const std::int32_t oneThreadMax = ProfileMax;
    ReadSpectrum(fileName, Profile2, split.threadCount);
    EXPECT_EQ(Profile1, columnMeans(image));
    EXPECT_EQ(Profile2, Profile1);
    EXPECT_EQ(ProfileMin, oneThreadMin);
    EXPECT_EQ(ProfileMax, oneThreadMax);
    Profile chosenBySize{};
    // Without a third argument the reader picks the number of threads itself, which must not show
    // in the result either.
    ReadSpectrum(fileName, chosenBySize);
    EXPECT_EQ(chosenBySize, Profile1);
}

// OneRow has fewer rows than threads, so some threads have nothing to do. AllRows has the greatest
// height a 16-bit field can hold.
INSTANTIATE_TEST_SUITE_P(Splits, SpectrumReaderThreads,
                         testing::Values(SplitCase{"OneRow", 765, 1, 8},
                                         SplitCase{"RowsNotDivisibleByThreads", 601, 1001, 7},
                                         SplitCase{"AllColumns", 765, 400, 3},
                                         SplitCase{"AllRows", 16, 65535, 8},
                                         SplitCase{"LargeEnoughForThreadsBySize", 765, 6000, 4}),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

// Another program cuts the file short while several threads read it: the read ends in the
// read error with the last profile kept, or, when the cut came too late, with the whole
// profile; never in a crash.
TEST_F(SpectrumReader, FileCutShortWhileThreadsReadItGivesTheReadError) {
    const PicImage image = madeUpImage(765, 8000);
    const std::string bytes = picBytes(image);
    const Profile expected = columnMeans(image);
    const std::string fileName = folder.file("randlin1.pic");
    int readErrors = 0;
    // On a busy machine the cutter may start too late for a whole round of delays, so the rounds
    // go on until one cut has landed during a read.
    for (int attempt = 0; attempt < 8 || (readErrors == 0 && attempt < 400); ++attempt) {
        // The round before left only 4096 bytes, so the whole file is written again before the
        // next cutter starts.
        writeFile(fileName, bytes);
        Profile1.fill(-1);
        std::thread cutter([&] {
            // The delay steps from 0 to 1750 microseconds over eight rounds, to let the cut fall
            // at different points of the read.
            std::this_thread::sleep_for(std::chrono::microseconds(250 * (attempt % 8)));
            std::filesystem::resize_file(fileName, 4096);
        });
        try {
            ReadSpectrum(fileName, Profile1, 4);
            EXPECT_EQ(Profile1, expected);
        } catch (const platform::InOutError& error) {
            ++readErrors;
            EXPECT_NE(std::string(error.what()).find(platform::quoted(fileName)),
                      std::string::npos);
            // A failed read must not have touched the profile, not even with the rows it got
            // before the cut.
            EXPECT_EQ(Profile1[0], -1);
        }
        // Joined after either outcome: a cutter still running could shorten the file of the next
        // round, and destroying a joinable std::thread ends the program.
        cutter.join();
    }
    // Without one read error the rounds would have shown nothing about the failing path.
    EXPECT_GT(readErrors, 0);
}

// In the cases below, InOut goes with a file that ends too early and Graphic with a width or
// height the reader cannot turn into a profile.
enum class Refusal { InOut, Graphic };

struct BadFileCase {
    const char* name;
    std::string bytes;
    Refusal refusal;
};

std::ostream& operator<<(std::ostream& out, const BadFileCase& bad) {
    return out << bad.name;
}

// Only for lengths below the present size; a greater one would pad with zero bytes instead.
std::string truncated(std::string bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

class SpectrumReaderRefusal : public SpectrumReader,
                              public testing::WithParamInterface<BadFileCase> {};

TEST_P(SpectrumReaderRefusal, RaisesNamingTheFileAndKeepsTheLastRead) {
    ReadSpectrum(write("good.pic", picBytes(uniformColumns({300, 100, 200}, 2))), Profile1);
    const Profile before = Profile1;
    const std::string fileName = write("bad.pic", GetParam().bytes);
    // Taken after both files are written, so a higher count later can only come from a descriptor
    // the failed read left open.
    const std::ptrdiff_t filesOpenBefore = openFileCount();
    try {
        ReadSpectrum(fileName, Profile1);
        FAIL() << "no error raised";
    } catch (const platform::InOutError& error) {
        EXPECT_EQ(GetParam().refusal, Refusal::InOut) << error.what();
        EXPECT_NE(std::string(error.what()).find(platform::quoted(fileName)), std::string::npos);
    } catch (const platform::GraphicError& error) {
        EXPECT_EQ(GetParam().refusal, Refusal::Graphic) << error.what();
        EXPECT_NE(std::string(error.what()).find(platform::quoted(fileName)), std::string::npos);
    }
    EXPECT_EQ(openFileCount(), filesOpenBefore);
    // The refused read was given the same profile, so this also rules out a half-written result.
    EXPECT_EQ(Profile1, before);
    EXPECT_EQ(ImageWidth, 3);
    EXPECT_EQ(ImageHeight, 2);
    EXPECT_EQ(ProfileMin, 100);
    EXPECT_EQ(ProfileMax, 300);
    // Unlike a file that is not found, a refused file is reported by the exception alone.
    EXPECT_EQ(DrawingState.StatusLeft, "");
}

// The file of 100 bytes holds all its rows, 8 bytes from byte 80 on, and is refused only for
// ending before byte 122. In the case of 148 bytes, three rows of three pixels and one pixel of
// the fourth are left. The threaded case keeps 6000000 of more than 12 million bytes, so the later
// rows lie wholly past the end.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, SpectrumReaderRefusal,
    testing::Values(
        BadFileCase{"wider than a profile",
                    picBytes(uniformColumns(std::vector<std::uint16_t>(766, 5), 1)),
                    Refusal::Graphic},
        BadFileCase{"columns without rows", picBytes(PicImage{5, 0, {}}), Refusal::Graphic},
        BadFileCase{"ends before byte 122",
                    truncated(picBytes(PicImage{2, 2, {1, 2, 3, 4}, 80}), 100), Refusal::InOut},
        BadFileCase{"ends inside the header", truncated(picBytes(PicImage{}), 69), Refusal::InOut},
        BadFileCase{"ends inside its rows",
                    truncated(picBytes(uniformColumns({7, 8, 9}, 4)), 128 + 3 * 2 * 3 + 2),
                    Refusal::InOut},
        BadFileCase{"ends inside its rows, read on several threads",
                    truncated(picBytes(madeUpImage(765, 8000)), 6000000), Refusal::InOut},
        BadFileCase{"empty", "", Refusal::InOut}),
    [](const testing::TestParamInfo<BadFileCase>& info) {
        std::string name = info.param.name;
        // gtest takes only letters, digits and underscores in test names; blanks and commas are
        // the other characters used above.
        for (char& letter : name) {
            if (letter == ' ' || letter == ',') {
                letter = '_';
            }
        }
        return name;
    });

} // namespace
