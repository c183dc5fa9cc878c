#include "ui/Fenster.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A prefix with bin/spektrum; which text files exist is up to each case.
struct Installation {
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
    EXPECT_EQ(StartupTextFileName(prefix.file("bin/kurs")), prefix.file("share/spektrum/kurs.txt"));
}

TEST(StartupTextFileName, IgnoresAFolderOfThatName) {
    const ScratchFolder prefix;
    std::filesystem::create_directories(prefix.path() / "bin/spektrum.txt");
    std::filesystem::create_directories(prefix.path() / "share/spektrum");
    writeFile(prefix.file("share/spektrum/spektrum.txt"), "installiert");
    EXPECT_EQ(StartupTextFileName(prefix.file("bin/spektrum")),
              prefix.file("share/spektrum/spektrum.txt"));
}

} // namespace
