// The save's rules against what another user or an unlucky choice may put under the chosen
// name: devices, pipes, sockets and folders are never replaced, links planted in shared
// folders are not followed, ordinary links are written through, a replaced file keeps its
// permission bits, a write-protected folder still lets an existing file be saved, and a folder
// name that is not UTF-8 is written as chosen.
//
// Run as root, the tests give links and folders to another user with lchown, so that the rule
// for planted links is checked as it applies to root (the kernel's protected_symlinks rule
// binds root too). An ordinary user cannot make a file of someone else's: those rows are
// skipped with the reason.

#include "LoweredOverride.h"
#include "WriteProtectedFolder.h"

#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"
#include "platform/SafeSave.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

const platform::Bitmap& pattern() {
    static platform::Bitmap bitmap(9, 5, platform::Bitmap::Format::Color32);
    bitmap.canvas().setPixel(3, 2, platform::makeRgb(200, 10, 30));
    return bitmap;
}

// The bytes a save of the pattern writes.
std::string patternBytes(const ScratchFolder& folder) {
    const std::string reference = folder.file("vorlage.BMP");
    platform::saveBmp(pattern(), reference);
    return readFile(reference);
}

std::string saveFailure(const std::string& fileName) {
    try {
        platform::saveBmp(pattern(), fileName);
    } catch (const platform::InOutError& error) {
        return error.what();
    }
    return {};
}

mode_t typeOf(const std::string& name, bool followLinks) {
    struct stat status {};
    const int result = followLinks ? ::stat(name.c_str(), &status) : ::lstat(name.c_str(), &status);
    return result == 0 ? status.st_mode & S_IFMT : 0;
}

enum class Obstacle { Fifo, LinkToFifo, LinkToDevice, Folder, Socket };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
};

void PrintTo(const ObstacleCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveOntoSpecialFile : public testing::TestWithParam<ObstacleCase> {
  protected:
    ScratchFolder folder;
};

// A device node of its own (the null device's numbers), so that a failing save cannot harm the
// machine's /dev/null.
TEST_P(SaveOntoSpecialFile, IsRefusedAndLeavesItAsItWas) {
    const std::string chosen = folder.file("bild.BMP");
    const std::string special = folder.file("besonders");
    int socket = -1;
    switch (GetParam().obstacle) {
    case Obstacle::Fifo:
        ASSERT_EQ(::mkfifo(chosen.c_str(), 0600), 0);
        break;
    case Obstacle::LinkToFifo:
        ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
        ASSERT_EQ(::symlink(special.c_str(), chosen.c_str()), 0);
        break;
    case Obstacle::LinkToDevice:
        if (::mknod(special.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            GTEST_SKIP() << "no right to make a device node here";
        }
        ASSERT_EQ(::symlink(special.c_str(), chosen.c_str()), 0);
        break;
    case Obstacle::Folder:
        fs::create_directory(chosen);
        writeFile(chosen + "/inhalt.txt", "bleibt");
        break;
    case Obstacle::Socket: {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        chosen.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        break;
    }
    }
    const mode_t before = typeOf(chosen, true);
    const auto entriesBefore = std::distance(fs::directory_iterator(folder.path()), {});

    const std::string message = saveFailure(chosen);

    EXPECT_NE(message.find("\u201E" + chosen + "\u201C konnte nicht gespeichert werden"),
              std::string::npos)
        << message;
    EXPECT_EQ(typeOf(chosen, true), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), entriesBefore);
    if (GetParam().obstacle == Obstacle::Folder) {
        EXPECT_EQ(readFile(chosen + "/inhalt.txt"), "bleibt");
    }
    if (socket >= 0) {
        ::close(socket);
    }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SaveOntoSpecialFile,
                         testing::Values(ObstacleCase{"named_pipe", Obstacle::Fifo},
                                         ObstacleCase{"link_to_a_pipe", Obstacle::LinkToFifo},
                                         ObstacleCase{"link_to_a_device", Obstacle::LinkToDevice},
                                         ObstacleCase{"folder", Obstacle::Folder},
                                         ObstacleCase{"socket", Obstacle::Socket}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link in a sticky folder that everybody may write, pointing at a file elsewhere.
struct PlantedLinkCase {
    const char* name;
    bool linkOfAnotherUser;
    bool folderOfThatUser;
    bool followed;
};

void PrintTo(const PlantedLinkCase& c, std::ostream* out) {
    *out << c.name;
}

class PlantedLink : public testing::TestWithParam<PlantedLinkCase> {
  protected:
    ScratchFolder folder;
};

TEST_P(PlantedLink, IsFollowedOnlyWhenItsOwnerMayBeTrusted) {
    const PlantedLinkCase& row = GetParam();
    if ((row.linkOfAnotherUser || row.folderOfThatUser) && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    const std::string shared = folder.file("gemeinsam");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string victim = folder.file("geheim.BMP");
    writeFile(victim, "geheim");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    const std::string link = shared + "/bild.BMP";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    if (row.linkOfAnotherUser) {
        ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    }
    if (row.folderOfThatUser) {
        ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::string expected = patternBytes(folder);

    const std::string message = saveFailure(link);

    EXPECT_EQ(typeOf(link, false), S_IFLNK);
    if (row.followed) {
        EXPECT_EQ(message, "");
        EXPECT_EQ(readFile(victim), expected);
    } else {
        EXPECT_NE(message.find("Verkn\u00FCpfung eines anderen Benutzers"), std::string::npos)
            << message;
        EXPECT_EQ(readFile(victim), "geheim");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Owners, PlantedLink,
                         testing::Values(PlantedLinkCase{"own_link", false, false, true},
                                         PlantedLinkCase{"another_users_link", true, false, false},
                                         PlantedLinkCase{"link_of_the_folders_owner", true, true,
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

class SafeSave : public testing::Test {
  protected:
    ScratchFolder folder;
};

TEST_F(SafeSave, OrdinaryLinkIsWrittenThroughAndStaysALink) {
    const std::string target = folder.file("ziel.BMP");
    const std::string link = folder.file("verweis.BMP");
    writeFile(target, "alt");
    ASSERT_EQ(::symlink("ziel.BMP", link.c_str()), 0);

    platform::saveBmp(pattern(), link);

    EXPECT_EQ(typeOf(link, false), S_IFLNK);
    EXPECT_EQ(readFile(target), patternBytes(folder));
}

TEST_F(SafeSave, ReplacedFileKeepsItsPermissionBits) {
    const std::string target = folder.file("ziel.BMP");
    writeFile(target, "alt");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    platform::saveBmp(pattern(), target);

    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(target), patternBytes(folder));
}

TEST_F(SafeSave, NewFileGetsThePermissionsTheUmaskLeaves) {
    const mode_t mask = ::umask(022);
    const std::string target = folder.file("neu.BMP");

    platform::saveFileSafely(target, QByteArray("Inhalt"));

    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(readFile(target), "Inhalt");
}

// Where the folder forbids the temporary file, the existing file is written in place.
TEST_F(SafeSave, WritableFileInAWriteProtectedFolderIsSavedInPlace) {
    const std::string target = folder.file("alt.BMP");
    writeFile(target, std::string(5000, 'a'));
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    std::string message;
    {
        const WriteProtectedFolder readOnly(folder.path());
        message = saveFailure(target);
    }
    EXPECT_EQ(message, "");
    EXPECT_EQ(readFile(target), patternBytes(folder));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2); // and the reference
}

// Only the folder's permission would let the save replace it; the file's own forbid it.
TEST_F(SafeSave, ReadOnlyFileInAWritableFolderIsRefusedAndKept) {
    const std::string target = folder.file("alt.BMP");
    writeFile(target, "alt");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::string message;
    {
        const LoweredOverride asAnyUser;
        message = saveFailure(target);
    }
    EXPECT_EQ(message,
              "Die Datei \u201E" + target +
                  "\u201C konnte nicht gespeichert werden: Sie ist schreibgesch\u00FCtzt.");
    EXPECT_EQ(readFile(target), "alt");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

// The temporary file beside the target must itself be a name the folder can hold.
TEST_F(SafeSave, LongestNameAFolderHoldsCanBeSavedAndReplaced) {
    const std::string target = folder.file(std::string(251, 'n') + ".BMP");
    for (const char* contents : {"erste", "zweite"}) {
        platform::saveFileSafely(target, QByteArray(contents));
        EXPECT_EQ(readFile(target), contents);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

struct ProtectedCase {
    const char* name;
    bool fileExists;
};

void PrintTo(const ProtectedCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteProtected : public testing::TestWithParam<ProtectedCase> {
  protected:
    ScratchFolder folder;
};

TEST_P(WriteProtected, FolderRefusesWhatCannotBeWrittenInPlace) {
    const std::string target = folder.file("alt.BMP");
    if (GetParam().fileExists) {
        writeFile(target, "alt");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    }
    std::string message;
    {
        const WriteProtectedFolder readOnly(folder.path());
        message = saveFailure(target);
    }
    EXPECT_EQ(message, "Die Datei \u201E" + target +
                           "\u201C konnte nicht gespeichert werden: Sie l\u00E4sst sich dort "
                           "nicht anlegen.");
    if (GetParam().fileExists) {
        EXPECT_EQ(readFile(target), "alt");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}),
              GetParam().fileExists ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteProtected,
                         testing::Values(ProtectedCase{"read_only_file", true},
                                         ProtectedCase{"no_file", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder named with a byte that is no UTF-8: the file lands in it, nowhere else.
TEST_F(SafeSave, FolderNameThatIsNoUtf8IsWrittenAsItsBytes) {
    const std::string odd = folder.file("bad\xFFname");
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);

    platform::saveBmp(pattern(), odd + "/bild.BMP");

    EXPECT_EQ(readFile(odd + "/bild.BMP"), patternBytes(folder));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2);
}

} // namespace
