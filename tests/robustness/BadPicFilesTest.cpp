// Spectrum images that the reader must refuse with a message, leaving the profile and the
// image variables of the last good read, and the odd ones it must read as they stand.

#include "app/SpectrumReader.h"

#include "PicFile.h"
#include "support/TestFiles.h"

#include "kernel/DrawingState.h"
#include "platform/ErrorDisplay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

// Offset at which the header ends. Cutting to 121 bytes, one less, gives the longest file whose
// header is still incomplete.
constexpr std::size_t kHeaderEnd = 122;

// Overwrites two existing bytes, low byte first: 0x1234 at offset 2 puts 0x34 at 2 and 0x12 at 3.
// The string does not grow, so offset + 1 must lie inside it.
void putWord(std::string& bytes, std::size_t offset, std::uint16_t word) {
    bytes[offset] = static_cast<char>(word & 0xFF);
    bytes[offset + 1] = static_cast<char>(word >> 8);
}

// Four columns of 10, 20, 30 and 40 over three rows: a complete image.
std::string goodImage() {
    return picBytes(uniformColumns({10, 20, 30, 40}, 3));
}

// The word at offset 2 tells where the image data begins. The copy is changed, so the caller's
// bytes stay as they were.
std::string withDataStart(std::string bytes, std::uint16_t dataStart) {
    putWord(bytes, 2, dataStart);
    return bytes;
}

// Meant for shortening only: a size above the present one would pad the string with zero bytes.
std::string cutTo(std::string bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Snapshot of the four globals that a read sets besides the profile, so that one comparison shows
// whether a refused file touched any of them.
struct ImageVariables {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;

    static ImageVariables now() { return {ImageWidth, ImageHeight, ProfileMin, ProfileMax}; }
    bool operator==(const ImageVariables&) const = default;
};

struct BadPic {
    const char* name;
    // A function, not the bytes themselves, so each image is built inside the test that uses it
    // and not while the static table is set up.
    std::function<std::string()> bytes;
    const char* message; // part of what the user is shown
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadPic.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BadPic& row, std::ostream* out) {
    *out << row.name;
}

const BadPic kBadPics[] = {
    {"empty", [] { return std::string(); }, "endet vor dem Ende ihrer Daten"},
    {"header ends before byte 122", [] { return cutTo(goodImage(), kHeaderEnd - 1); },
     "endet vor dem Ende ihrer Daten"},
    {"file ends inside the rows", [] { return cutTo(goodImage(), goodImage().size() - 3); },
     "endet vor dem Ende ihrer Daten"},
    {"no rows",
     [] {
         return picBytes(PicImage{10, 0, {}});
     },
     "10 Spalten, aber keine einzige Zeile"},
    {"766 columns", [] { return picBytes(uniformColumns(std::vector<std::uint16_t>(766, 7), 2)); },
     "766 Spalten breit; ausgewertet werden h\u00F6chstens 765 Spalten"},
    {"65535 rows declared, 2 present",
     [] {
         std::string bytes = picBytes(uniformColumns({1, 2, 3}, 2));
         // Offset 70 holds the row count. Only the declaration changes; the data still ends after
         // two rows.
         putWord(bytes, 70, 65535);
         return bytes;
     },
     "endet vor dem Ende ihrer Daten"},
    {"huge data start", [] { return withDataStart(goodImage(), 65535); },
     "endet vor dem Ende ihrer Daten"},
    {"data start just past the end",
     [] { return withDataStart(goodImage(), static_cast<std::uint16_t>(goodImage().size() + 2)); },
     "endet vor dem Ende ihrer Daten"},
};

class BadPicFile : public testing::TestWithParam<BadPic> {
  protected:
    void SetUp() override {
        DrawingState = DrawingStateRecord{};
        platform::setErrorSink([this](const std::string& message) { messages.push_back(message); });
        // A good read of three columns comes first, so that a refused file has non-zero values it
        // could spoil. It runs outside runHandler, so an error here is not turned into a collected
        // message.
        ReadSpectrum(write("gut.pic", picBytes(uniformColumns({100, 200, 300}, 2))), Profile1);
        ASSERT_EQ(ImageWidth, 3);
    }
    void TearDown() override {
        // The sink captures this fixture and must be gone before `messages` is destroyed.
        platform::setErrorSink({});
        DrawingState = DrawingStateRecord{};
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string fileName = folder.file(name);
        writeFile(fileName, bytes);
        return fileName;
    }

    // Reads inside the boundary that every menu command has, so that an error ends up where
    // the user sees it.
    void readAsTheStartCommandDoes(const std::string& fileName) {
        platform::runHandler([&] { ReadSpectrum(fileName, Profile1); });
    }

    ScratchFolder folder;
    std::vector<std::string> messages;
};

TEST_P(BadPicFile, IsRefusedWithAMessageAndTheLastGoodReadStays) {
    const std::string bytes = GetParam().bytes();
    const std::string fileName = write("randlin1.pic", bytes);
    const Profile before = Profile1;
    const ImageVariables variablesBefore = ImageVariables::now();

    readAsTheStartCommandDoes(fileName);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(GetParam().message), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\u201E" + fileName + "\u201C"), std::string::npos) << messages[0];
    EXPECT_EQ(Profile1, before);
    EXPECT_EQ(ImageVariables::now(), variablesBefore);
    // Reading must not alter the file either, even when it is refused.
    EXPECT_EQ(readFile(fileName), bytes);

    readAsTheStartCommandDoes(write("randlin2.pic", goodImage()));
    // Still the one message from the refused file: the good read added none. Its width of 4
    // differs from the 3 set in SetUp, and column 3 gives 40, not the 120 that adding up its three
    // rows would give.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ImageWidth, 4);
    EXPECT_EQ(Profile1[3], 40);
}

INSTANTIATE_TEST_SUITE_P(Table, BadPicFile, testing::ValuesIn(kBadPics),
                         [](const testing::TestParamInfo<BadPic>& info) {
                             std::string name = info.param.name;
                             for (char& letter : name) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // "no rows" becomes "no_rows". Table names that differ only in
                                 // punctuation would collide. The cast is needed because isalnum
                                 // is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(letter))) {
                                     letter = '_';
                                 }
                             }
                             return name;
                         });

// TEST_F runs once without a table row, so GetParam() must not be used in this test or the ones
// below.
TEST_F(BadPicFile, MissingFileIsNamedInTheStatusBarOnly) {
    const std::string fileName = folder.file("randlin1.pic");
    const Profile before = Profile1;
    readAsTheStartCommandDoes(fileName);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(DrawingState.StatusLeft, " Bild " + fileName + " nicht gefunden !");
    EXPECT_EQ(Profile1, before);
}

// Zero columns with five rows is accepted, while ten columns with zero rows is refused in the
// table above. The accepted read replaces the profile from SetUp, and the minimum ends above the
// maximum, 1000000 against 0.
TEST_F(BadPicFile, NoColumnsGiveAnEmptyProfileWithoutAMessage) {
    readAsTheStartCommandDoes(write("randlin1.pic", picBytes(PicImage{0, 5, {}})));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ImageWidth, 0);
    EXPECT_EQ(ImageHeight, 5);
    EXPECT_EQ(Profile1, Profile{});
    EXPECT_EQ(ProfileMin, 1000000);
    EXPECT_EQ(ProfileMax, 0);
}

TEST_F(BadPicFile, OddDataStartIsTakenOneByteLower) {
    // 129 is taken as 128, and the columns still come out as 10 to 40.
    readAsTheStartCommandDoes(write("randlin1.pic", withDataStart(goodImage(), 129)));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ImageWidth, 4);
    EXPECT_EQ(Profile1[0], 10);
    EXPECT_EQ(Profile1[3], 40);
}

} // namespace
