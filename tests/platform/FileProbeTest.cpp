/*
 * Runs platform::canOpenForReading against real entries on disk and checks both its answer and
 * that it leaves no trace. Readable regular files must give true, even when empty, write-protected
 * or named with umlauts; a missing name, a folder, a FIFO and a device must give false. GoogleTest
 * builds a new fixture object for each test, so each one starts with its own ScratchFolder and the
 * tests can run in any order.
 */
#include "platform/FileProbe.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileProbe : public testing::Test {
  protected:
    ScratchFolder folder;
};

TEST_F(FileProbe, ExistingFileCanBeOpened) {
    writeFile(folder.file("daten.pic"), "abc");
    EXPECT_TRUE(platform::canOpenForReading(folder.file("daten.pic")));
}

TEST_F(FileProbe, EmptyFileCanBeOpened) {
    writeFile(folder.file("leer.txt"), "");
    EXPECT_TRUE(platform::canOpenForReading(folder.file("leer.txt")));
}

TEST_F(FileProbe, MissingFileCannotBeOpenedAndIsNotCreated) {
    EXPECT_FALSE(platform::canOpenForReading(folder.file("fehlt.pic")));
    // A probe that opened the name in a creating mode would leave an empty file here.
    EXPECT_FALSE(fs::exists(folder.file("fehlt.pic")));
}

// What the program reads must be a file it can read to its end: a FIFO without a writer would
// block the probe, a device would be read without end.
enum class Entry { Folder, Fifo, LinkToDevice, Device };

class FileProbeOfNoFile : public testing::TestWithParam<Entry> {
  protected:
    ScratchFolder folder;
};

TEST_P(FileProbeOfNoFile, IsNotAFileAndAnswersAtOnce) {
    std::string name = folder.file("eintrag");
    switch (GetParam()) {
    case Entry::Folder:
        fs::create_directory(name);
        break;
    case Entry::Fifo:
        // Asserted because without the FIFO the name would merely be missing, and the probe's
        // false would prove nothing.
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        break;
    case Entry::LinkToDevice:
        fs::create_symlink("/dev/zero", name);
        break;
    case Entry::Device:
        name = "/dev/zero";
        break;
    }
    EXPECT_FALSE(platform::canOpenForReading(name));
}

std::string entryName(const testing::TestParamInfo<Entry>& info) {
    // Indexed by the enumerator's value, so the order must follow Entry: LinkToDevice is 2 and
    // gives "linkToDevice". A new enumerator needs its name here too.
    constexpr std::array<const char*, 4> names = {"folder", "fifo", "linkToDevice", "device"};
    return names[static_cast<std::size_t>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Entries, FileProbeOfNoFile,
                         testing::Values(Entry::Folder, Entry::Fifo, Entry::LinkToDevice,
                                         Entry::Device),
                         entryName);

TEST_F(FileProbe, ReadOnlyFileCanBeOpenedAndStaysUnchanged) {
    const std::string fileName = folder.file("schreibgeschuetzt.bmp");
    writeFile(fileName, "Inhalt");
    // Set an hour back so that a write during the probe would show as a clearly newer time.
    const auto written = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(fileName, written);
    fs::permissions(fileName,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_TRUE(platform::canOpenForReading(fileName));

    EXPECT_EQ(readFile(fileName), "Inhalt");
    EXPECT_EQ(fs::last_write_time(fileName), written);
    EXPECT_EQ(fs::status(fileName).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(FileProbe, NameWithUmlautsIsFound) {
    writeFile(folder.file("Spektrum-Übung.txt"), "x");
    EXPECT_TRUE(platform::canOpenForReading(folder.file("Spektrum-Übung.txt")));
}

} // namespace
