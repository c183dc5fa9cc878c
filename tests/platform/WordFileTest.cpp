/*
 * Exercises a reader of 16-bit little-endian words through its sequential reads, its seeks and its
 * reads at a given index, on a seven-byte file and on one of 600000 bytes. Sequential reads share
 * one position in the reader, which seekWord moves; readAt takes its own index and leaves that
 * position alone. Reads that cannot be filled must raise InOutError, and the helpers check the
 * words or the error message. The threaded tests cover separate readers of a file being cut short
 * and one reader shared by three threads.
 */
#include "platform/WordFile.h"
#include "platform/Errors.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class WordFileTest : public testing::Test {
  protected:
    // The length is passed because the sixth byte is zero and would end a string made from the
    // literal alone. The odd seventh byte is there for the tests of a word cut in half.
    void SetUp() override {
        // Three whole little-endian words and one odd byte.
        writeFile(fileName, std::string("\x34\x12\xCD\xAB\x01\x00\xFF", 7));
    }

    // Expects the read at the current position to fail with an error that names the file in quoted
    // form. The count may be 8 at most, the size of the buffer.
    void expectShortRead(platform::WordFile& file, std::size_t count) {
        std::array<std::uint16_t, 8> words{};
        try {
            file.read(words.data(), count);
            FAIL() << "no error raised";
        } catch (const platform::InOutError& error) {
            EXPECT_NE(std::string(error.what()).find(platform::quoted(fileName)), std::string::npos)
                << error.what();
        }
    }

    ScratchFolder folder;
    std::string fileName = folder.file("randlin1.pic");
};

TEST_F(WordFileTest, ReadsLittleEndianWordsInOrder) {
    platform::WordFile file(fileName);
    EXPECT_EQ(file.readWord(), 0x1234);
    EXPECT_EQ(file.readWord(), 0xABCD);
    EXPECT_EQ(file.readWord(), 0x0001);
}

TEST_F(WordFileTest, ReadsSeveralWordsAtOnce) {
    platform::WordFile file(fileName);
    std::array<std::uint16_t, 3> words{};
    file.read(words.data(), words.size());
    EXPECT_EQ(words, (std::array<std::uint16_t, 3>{0x1234, 0xABCD, 0x0001}));
}

TEST_F(WordFileTest, SeekPositionsByWord) {
    platform::WordFile file(fileName);
    file.seekWord(2);
    EXPECT_EQ(file.readWord(), 0x0001);
    file.seekWord(1);
    EXPECT_EQ(file.readWord(), 0xABCD);
    file.seekWord(0);
    EXPECT_EQ(file.readWord(), 0x1234);
}

TEST_F(WordFileTest, WordCutByTheEndOfTheFileRaisesInOutError) {
    platform::WordFile file(fileName);
    // Word 3 starts at byte 6, the last one in the file, so its upper half is missing.
    file.seekWord(3);
    expectShortRead(file, 1);
}

TEST_F(WordFileTest, BlockReachingPastTheEndRaisesInOutError) {
    platform::WordFile file(fileName);
    file.seekWord(1);
    // Words 1 and 2 exist, words 3 and 4 do not: a block that can be filled only in part is an
    // error, not a short result.
    expectShortRead(file, 4);
}

TEST_F(WordFileTest, SeekPastTheEndThenReadRaisesInOutError) {
    platform::WordFile file(fileName);
    // Seeking past the end has to succeed; the error belongs to the read that follows.
    file.seekWord(1000);
    expectShortRead(file, 1);
}

// A file far larger than any buffer a reader might keep, read the way a spectrum is: row by
// row, with jumps back and forth.
class LargeWordFileTest : public testing::Test {
  protected:
    static constexpr std::uint64_t kWords = 300000;
    // Keeps bits 7 to 22 of the product, a pattern that repeats only after 8388608 words, far
    // beyond the 300000 written here. Word 0 is 0 and word 1 is 0x6EF3.
    static std::uint16_t wordAt(std::uint64_t index) {
        return static_cast<std::uint16_t>((index * 2654435761u) >> 7);
    }
    void SetUp() override {
        std::string bytes;
        for (std::uint64_t i = 0; i < kWords; ++i) {
            bytes.push_back(static_cast<char>(wordAt(i) & 0xFF));
            bytes.push_back(static_cast<char>(wordAt(i) >> 8));
        }
        writeFile(fileName, bytes);
    }
    // Checks words from the current position on; first must match that position, since nothing
    // here seeks.
    void expectRow(platform::WordFile& file, std::uint64_t first, std::size_t count) {
        std::vector<std::uint16_t> row(count);
        file.read(row.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(row[i], wordAt(first + i)) << "word " << first + i;
        }
    }

    ScratchFolder folder;
    std::string fileName = folder.file("randlin2.pic");
};

TEST_F(LargeWordFileTest, RowsFollowEachOtherToTheEnd) {
    platform::WordFile file(fileName);
    std::uint64_t first = 0;
    for (; first + 765 <= kWords; first += 765) {
        expectRow(file, first, 765);
    }
    // 392 rows of 765 words make 299880, so 120 words remain, and the next read finds nothing.
    expectRow(file, first, static_cast<std::size_t>(kWords - first));
    std::uint16_t word = 0;
    EXPECT_THROW(file.read(&word, 1), platform::InOutError);
}

TEST_F(LargeWordFileTest, SeeksBackAndForthReadTheRightWords) {
    platform::WordFile file(fileName);
    // The jumps go both ways. The rows at 65530 and 65535 cross word 65536, and the one at 299000
    // ends exactly on the last word.
    for (const std::uint64_t first :
         {std::uint64_t{120000}, std::uint64_t{5}, std::uint64_t{65530}, std::uint64_t{299000},
          std::uint64_t{65535}, std::uint64_t{0}}) {
        file.seekWord(first);
        expectRow(file, first, 1000);
    }
    file.seekWord(kWords - 10);
    // One word more than is left. After the failed read the same reader must still serve a seek
    // and a read of the last word.
    std::vector<std::uint16_t> words(11);
    EXPECT_THROW(file.read(words.data(), words.size()), platform::InOutError);
    file.seekWord(kWords - 1);
    EXPECT_EQ(file.readWord(), wordAt(kWords - 1));
}

// Two threads read rows of one file, each through its own WordFile, while a third cuts the
// file short: every read gives the right words or a read error, never a crash.
TEST_F(LargeWordFileTest, FileCutShortWhileTwoThreadsReadGivesReadErrorsNotACrash) {
    std::atomic<bool> cut{false};
    const auto readUntilCut = [&] {
        platform::WordFile file(fileName);
        std::vector<std::uint16_t> row(765);
        while (!cut) {
            file.seekWord(0);
            for (std::uint64_t first = 0; first + row.size() <= kWords; first += row.size()) {
                try {
                    file.read(row.data(), row.size());
                } catch (const platform::InOutError&) {
                    // Leaves only the pass over the rows; the outer loop seeks to the start and
                    // tries again until cut is set.
                    break;
                }
                for (std::size_t i = 0; i < row.size(); ++i) {
                    ASSERT_EQ(row[i], wordAt(first + i)) << "word " << first + i;
                }
            }
        }
    };
    std::thread first(readUntilCut);
    std::thread second(readUntilCut);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The file shrinks to 2048 words before cut is set, so the threads are still looping when it
    // happens. The pause before it gives them time to open the file and get into their reads.
    std::filesystem::resize_file(fileName, 4096);
    cut = true;
    first.join();
    second.join();
    platform::WordFile file(fileName);
    EXPECT_EQ(file.readWord(), wordAt(0));
    file.seekWord(kWords / 2);
    EXPECT_THROW(file.readWord(), platform::InOutError);
}

// Several threads read through one WordFile at once, each its own rows.
TEST_F(LargeWordFileTest, ReadAtFromSeveralThreadsGivesEachItsOwnWords) {
    const platform::WordFile file(fileName);
    // Reads every third row from firstRow on: 0, 3, 6 and so on for the calling thread, 1, 4, 7
    // and 2, 5, 8 for the others. Together they cover each whole row once, with their reads
    // interleaved across the file.
    const auto readEveryThirdRow = [&](std::uint64_t firstRow) {
        std::vector<std::uint16_t> row(765);
        for (std::uint64_t first = firstRow * row.size(); first + row.size() <= kWords;
             first += 3 * row.size()) {
            file.readAt(first, row.data(), row.size());
            for (std::size_t i = 0; i < row.size(); ++i) {
                ASSERT_EQ(row[i], wordAt(first + i)) << "word " << first + i;
            }
        }
    };
    std::thread second(readEveryThirdRow, 1);
    std::thread third(readEveryThirdRow, 2);
    readEveryThirdRow(0);
    second.join();
    third.join();
}

TEST_F(LargeWordFileTest, OneBlockLargerThanAnyBuffer) {
    platform::WordFile file(fileName);
    file.seekWord(7);
    expectRow(file, 7, 250000);
}

TEST_F(WordFileTest, EmptyFileRaisesInOutErrorOnTheFirstWord) {
    writeFile(fileName, "");
    platform::WordFile file(fileName);
    // Asking for no words must succeed even with a null destination and nothing in the file.
    file.read(nullptr, 0);
    expectShortRead(file, 1);
}

TEST_F(WordFileTest, WordsAddedAfterOpeningAreRead) {
    platform::WordFile file(fileName);
    std::ofstream(fileName, std::ios::binary | std::ios::app) << std::string("\x02\x00\x03", 3);
    file.seekWord(3);
    // The appended 0x02 completes the odd byte 0xFF left at the old end, giving 0x02FF; the bytes
    // 0x00 and 0x03 then form 0x0300, which ends the file.
    EXPECT_EQ(file.readWord(), 0x02FF);
    EXPECT_EQ(file.readWord(), 0x0300);
    expectShortRead(file, 1);
}

TEST_F(WordFileTest, ReadAtLeavesThePositionWhereItWas) {
    platform::WordFile file(fileName);
    file.seekWord(1);
    std::uint16_t word = 0;
    // Placed between the seek and the sequential read: had it moved the position, the last line
    // would not get word 1.
    file.readAt(0, &word, 1);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(file.readWord(), 0xABCD);
}

TEST_F(WordFileTest, MissingFileRaisesInOutErrorNamingIt) {
    const std::string missing = folder.file("randlin2.pic");
    try {
        // The constructor itself has to raise the error, before anything is read.
        platform::WordFile file(missing);
        FAIL() << "no error raised";
    } catch (const platform::InOutError& error) {
        EXPECT_NE(std::string(error.what()).find(platform::quoted(missing)), std::string::npos)
            << error.what();
    }
}

} // namespace
