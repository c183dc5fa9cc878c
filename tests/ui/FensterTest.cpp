/*
 * Checks which text file name StartupTextFileName gives for the path of an executable. Each case
 * builds an installation prefix in a scratch folder, puts text files or other entries into it and
 * compares the full path returned. The executable itself is not created; only its path is passed.
 */
#include "ui/Fenster.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// A prefix with bin/spektrum; which text files exist is up to each case.
struct Installation {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    bool besideExecutable;
    bool inDataFolder;
    const char* expected; // relative to the prefix
};

class StartupTextFileNameTest : public testing::TestWithParam<Installation> {};

TEST_P(StartupTextFileNameTest, PrefersTheTextBesideTheExecutable) {
    const ScratchFolder prefix;
    std::filesystem::create_directories(prefix.path() / "bin");
    std::filesystem::create_directories(prefix.path() / "share/spektrum");
    if (GetParam().besideExecutable) {
        writeFile(prefix.file("bin/spektrum.txt"), "neben dem Programm");
    }
    if (GetParam().inDataFolder) {
        writeFile(prefix.file("share/spektrum/spektrum.txt"), "installiert");
    }
    EXPECT_EQ(StartupTextFileName(prefix.file("bin/spektrum")), prefix.file(GetParam().expected));
}

// The last row fixes the fallback: with no text in either place, the name beside the executable is
// returned although no such file exists.
INSTANTIATE_TEST_SUITE_P(
    Installations, StartupTextFileNameTest,
    testing::Values(Installation{"buildTree", true, false, "bin/spektrum.txt"},
                    Installation{"both", true, true, "bin/spektrum.txt"},
                    Installation{"installed", false, true, "share/spektrum/spektrum.txt"},
                    Installation{"none", false, false, "bin/spektrum.txt"}),
    [](const testing::TestParamInfo<Installation>& info) { return std::string(info.param.name); });

TEST(StartupTextFileName, TakesTheNameOfARenamedProgramIntoTheDataFolder) {
    const ScratchFolder prefix;
    std::filesystem::create_directories(prefix.path() / "bin");
    std::filesystem::create_directories(prefix.path() / "share/spektrum");
    writeFile(prefix.file("share/spektrum/kurs.txt"), "installiert");
    // Only the file name follows the program, kurs to kurs.txt; the data folder is still called
    // spektrum.
    EXPECT_EQ(StartupTextFileName(prefix.file("bin/kurs")), prefix.file("share/spektrum/kurs.txt"));
}

// Something that is no text file beside a copied program (a folder, a FIFO or a link to a
// device that someone put there) must neither block the start nor be read without end.
class StartupTextFileNameBesideIsNoFile : public testing::TestWithParam<const char*> {};

TEST_P(StartupTextFileNameBesideIsNoFile, TakesTheInstalledText) {
    const ScratchFolder prefix;
    std::filesystem::create_directories(prefix.path() / "bin");
    std::filesystem::create_directories(prefix.path() / "share/spektrum");
    writeFile(prefix.file("share/spektrum/spektrum.txt"), "installiert");
    const std::string beside = prefix.file("bin/spektrum.txt");
    // As a std::string, so that == below compares the characters and not the pointers.
    const std::string entry = GetParam();
    if (entry == "folder") {
        std::filesystem::create_directories(beside);
    } else if (entry == "fifo") {
        // Opening a FIFO for reading normally blocks until a writer opens it, and here none does.
        ASSERT_EQ(::mkfifo(beside.c_str(), 0600), 0);
    } else {
        // The link leads to a device that delivers zero bytes without end. A mere test for
        // existence would accept it, as it would the folder and the FIFO.
        std::filesystem::create_symlink("/dev/zero", beside);
    }
    EXPECT_EQ(StartupTextFileName(prefix.file("bin/spektrum")),
              prefix.file("share/spektrum/spektrum.txt"));
}

INSTANTIATE_TEST_SUITE_P(Entries, StartupTextFileNameBesideIsNoFile,
                         testing::Values("folder", "fifo", "linkToDevice"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
