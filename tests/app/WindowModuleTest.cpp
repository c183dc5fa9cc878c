/*
 * Checks which spektrum-fenster.so WindowModulePath picks for a given executable path, and when
 * RunWindowModule refuses to start it. Each test lays out its own files in a ScratchFolder. A
 * refusal shows in the return value 1 and in the German message caught from stderr.
 */
#include "app/WindowModule.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Changes the working folder for one test and back.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }
    // A copy would set the working folder back a second time, at the end of its own life.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path before_;
};

TEST(WindowModulePath, BesideTheExecutableOrInTheInstalledFolder) {
    const ScratchFolder folder;
    const std::string executable = folder.file("bin/spektrum");
    // Neither file exists yet, so the installed path is returned without the module being there.
    EXPECT_EQ(WindowModulePath(executable),
              (folder.path() / SPEKTRUM_MODULE_DIR / "spektrum-fenster.so").string());

    std::filesystem::create_directories(folder.path() / "bin");
    // An empty file is enough: its presence beside the executable decides, not its content.
    writeFile(folder.file("bin/spektrum-fenster.so"), "");
    EXPECT_EQ(WindowModulePath(executable), folder.file("bin/spektrum-fenster.so"));
}

// Without /proc the executable does not know its place; a module in the working folder, or
// one the library path finds, must then not be taken for its own.
TEST(WindowModulePath, NeverFromTheWorkingFolder) {
    const ScratchFolder folder;
    const std::filesystem::path planted = folder.path() / SPEKTRUM_MODULE_DIR;
    std::filesystem::create_directories(planted);
    std::filesystem::copy_file(SPEKTRUM_PLANTED_MODULE, planted / "spektrum-fenster.so");
    std::filesystem::copy_file(SPEKTRUM_PLANTED_MODULE, folder.path() / "spektrum-fenster.so");
    // Declared after folder and so destroyed before it: the process leaves the scratch folder
    // first.
    const InFolder working(folder.path());

    // Neither an empty path nor a bare name says which folder the program is in.
    for (const std::string& executable : {std::string(), std::string("spektrum")}) {
        EXPECT_EQ(WindowModulePath(executable), "") << executable;
        std::string name = "spektrum";
        char* argv[] = {name.data(), nullptr};
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunWindowModule(1, argv, executable), 1) << executable;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("der Ort dieses Programms ist unbekannt"), std::string::npos) << err;
    }
}

// Here the module does lie beside the executable, so it is found, and the refusal comes from its
// version.
TEST(RunWindowModule, RunsNoOtherVersionsWindow) {
    const ScratchFolder folder;
    std::filesystem::copy_file(SPEKTRUM_PLANTED_MODULE, folder.path() / "spektrum-fenster.so");
    std::string name = "spektrum";
    char* argv[] = {name.data(), nullptr};

    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWindowModule(1, argv, folder.file("spektrum")), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("passt nicht zu diesem Programm (Version 0.9.0 statt"), std::string::npos)
        << err;
}

} // namespace
