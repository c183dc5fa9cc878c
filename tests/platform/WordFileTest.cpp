#include "platform/WordFile.h"
#include "platform/Errors.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

class WordFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // Three whole little-endian words and one odd byte.
        writeFile(fileName, std::string("\x34\x12\xCD\xAB\x01\x00\xFF", 7));
    }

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
    file.seekWord(3);
    expectShortRead(file, 1);
}

TEST_F(WordFileTest, BlockReachingPastTheEndRaisesInOutError) {
    platform::WordFile file(fileName);
    file.seekWord(1);
    expectShortRead(file, 4);
}

TEST_F(WordFileTest, SeekPastTheEndThenReadRaisesInOutError) {
    platform::WordFile file(fileName);
    file.seekWord(1000);
    expectShortRead(file, 1);
}

TEST_F(WordFileTest, MissingFileRaisesInOutErrorNamingIt) {
    const std::string missing = folder.file("randlin2.pic");
    try {
        platform::WordFile file(missing);
        FAIL() << "no error raised";
    } catch (const platform::InOutError& error) {
        EXPECT_NE(std::string(error.what()).find(platform::quoted(missing)), std::string::npos)
            << error.what();
    }
}

} // namespace
