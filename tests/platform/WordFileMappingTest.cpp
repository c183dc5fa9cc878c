/*
 * Checks that a reader of 16-bit little-endian words keeps returning the right values when its
 * file is read through and revisited, grows, or shrinks. Files are filled with words computed from
 * their index, and what is read is compared with the same formula, so a read from a wrong position
 * shows as a wrong value. Reading advances the position, and the comparing helper relies on the
 * test having placed it.
 */
#include "platform/Errors.h"
#include "platform/WordFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The word file maps the file it reads and gives read pages back as it goes; where it cannot
// map, or the file has grown since it was opened, it reads with system calls. Every path must
// give the same words.
namespace {

// Multiplying by an odd number runs through 65536 different low halves before they repeat, and the
// XOR with the upper bits tells one such block from the next: word 0 is 0, word 65536 is 1.
std::uint16_t wordAt(std::uint64_t index) {
    return static_cast<std::uint16_t>((index * 40503u) ^ (index >> 16));
}

std::string wordBytes(std::uint64_t first, std::uint64_t count) {
    std::string bytes;
    bytes.reserve(count * 2);
    for (std::uint64_t i = first; i < first + count; ++i) {
        bytes.push_back(static_cast<char>(wordAt(i) & 0xFF));
        bytes.push_back(static_cast<char>(wordAt(i) >> 8));
    }
    return bytes;
}

// Reads at the current position; first only says which words to expect there, so the caller has to
// seek to it beforehand.
void expectWords(platform::WordFile& file, std::uint64_t first, std::size_t count) {
    std::vector<std::uint16_t> words(count);
    file.read(words.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(words[i], wordAt(first + i)) << "word " << first + i;
    }
}

class WordFileMappingTest : public testing::Test {
  protected:
    ScratchFolder folder;
    std::string fileName = folder.file("randlin1.pic");
};

// 12 MB: reading it through gives back the pages of the first 8 MB at least.
TEST_F(WordFileMappingTest, PagesGivenBackAreReadAgainAfterASeekBack) {
    constexpr std::uint64_t kWords = 6u << 20;
    writeFile(fileName, wordBytes(0, kWords));
    platform::WordFile file(fileName);
    std::uint64_t first = 0;
    for (; first + 765 <= kWords; first += 765) {
        expectWords(file, first, 765);
    }
    // 8224 rows of 765 words leave 96 words for this read, which ends exactly at the end of the
    // file.
    expectWords(file, first, static_cast<std::size_t>(kWords - first));
    for (const std::uint64_t again : {std::uint64_t{0}, std::uint64_t{3u << 20}, kWords - 765}) {
        file.seekWord(again);
        expectWords(file, again, 765);
    }
    std::uint16_t word = 0;
    EXPECT_THROW(file.read(&word, 1), platform::InOutError);
}

TEST_F(WordFileMappingTest, WordsAddedAfterOpeningAreRead) {
    writeFile(fileName, wordBytes(0, 100));
    platform::WordFile file(fileName);
    std::ofstream(fileName, std::ios::binary | std::ios::app) << wordBytes(100, 100);
    file.seekWord(90);
    // Words 90 to 109 straddle the old end at word 100.
    expectWords(file, 90, 20);
    expectWords(file, 110, 90);
    EXPECT_THROW(file.readWord(), platform::InOutError);
}

TEST_F(WordFileMappingTest, EmptyFileRaisesInOutErrorOnTheFirstWord) {
    writeFile(fileName, "");
    platform::WordFile file(fileName);
    file.read(nullptr, 0);
    EXPECT_THROW(file.readWord(), platform::InOutError);
}

} // namespace

TEST_F(WordFileMappingTest, FileCutShortWhileMappedRaisesInOutErrorNotACrash) {
    constexpr std::uint64_t kWords = 512 * 1024;
    writeFile(fileName, wordBytes(0, kWords));
    platform::WordFile file(fileName);
    expectWords(file, 0, 765);
    std::filesystem::resize_file(fileName, 4096);
    // 4096 bytes hold words 0 to 2047, so word 262144 lies past the new end; on POSIX systems,
    // touching a mapped page there raises SIGBUS.
    file.seekWord(kWords / 2);
    std::vector<std::uint16_t> row(765);
    EXPECT_THROW(file.read(row.data(), row.size()), platform::InOutError);
    file.seekWord(0);
    expectWords(file, 0, 765);
}
