#include "platform/FileProbe.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    EXPECT_FALSE(fs::exists(folder.file("fehlt.pic")));
}

TEST_F(FileProbe, FolderIsNotAFile) {
    fs::create_directory(folder.file("ordner"));
    EXPECT_FALSE(platform::canOpenForReading(folder.file("ordner")));
}

// Opening a pipe that nobody writes to would wait for ever.
TEST_F(FileProbe, NamedPipeIsNotAFileAndDoesNotHoldTheProbe) {
    const std::string fileName = folder.file("randlin1.pic");
    ASSERT_EQ(::mkfifo(fileName.c_str(), 0600), 0);
    EXPECT_FALSE(platform::canOpenForReading(fileName));
}

TEST_F(FileProbe, ReadOnlyFileCanBeOpenedAndStaysUnchanged) {
    const std::string fileName = folder.file("schreibgeschuetzt.bmp");
    writeFile(fileName, "Inhalt");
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
