#include "SafeSave.h"

#include "Errors.h"
#include "WorkingFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMostLinksFollowed = 40;

std::string folderOf(const std::string& path) {
    const auto separator = path.find_last_of('/');
    if (separator == std::string::npos) {
        return ".";
    }
    return separator == 0 ? "/" : path.substr(0, separator);
}

std::string nameOf(const std::string& path) {
    const auto separator = path.find_last_of('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    const std::string folder = workingFolder();
    if (folder.empty()) {
        return path;
    }
    return path == "." ? folder : folder + "/" + path;
}

// Closes a descriptor on every path; a temporary file it names is removed unless kept.
class NewFile {
  public:
    NewFile(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
    ~NewFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int descriptor() const { return descriptor_; }
    bool close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0;
    }
    void keep() { path_.clear(); }

  private:
    int descriptor_;
    std::string path_;
};

class Saver {
  public:
    Saver(const std::string& fileName, const QByteArray& contents)
        : fileName_(fileName), contents_(contents),
          failed_("Die Datei " + quoted(fileName) + " konnte nicht gespeichert werden") {}

    void save() {
        const std::string target = followedLinks();
        struct stat existing {};
        const bool exists = ::stat(target.c_str(), &existing) == 0;
        if (exists && S_ISDIR(existing.st_mode)) {
            fail(": Unter diesem Namen gibt es einen Ordner.");
        }
        if (exists && !S_ISREG(existing.st_mode)) {
            fail(": Unter diesem Namen steht ein Ger\u00E4t, eine Pipe oder ein Socket, keine "
                 "gew\u00F6hnliche Datei.");
        }
        const std::string folder = folderOf(target);
        struct stat folderStatus {};
        if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)) {
            fail(": Den Ordner " +
                 quoted(QFile::decodeName(QByteArray::fromStdString(absolutePath(folder)))
                            .toStdString()) +
                 " gibt es nicht.");
        }
        const int temporary = createTemporary(folder, target, exists);
        if (temporary >= 0) {
            replaceAtomically(temporary, target, exists ? &existing : nullptr);
        } else if (exists && (errno == EACCES || errno == EPERM)) {
            writeInPlace(target);
        } else {
            fail(": Sie l\u00E4sst sich dort nicht anlegen.");
        }
    }

  private:
    [[noreturn]] void fail(const std::string& reason) const { throw InOutError(failed_ + reason); }

    // The path the save writes to: the file's own, or where its links lead.
    std::string followedLinks() const {
        std::string path = fileName_;
        for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
            struct stat link {};
            if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
                return path;
            }
            const std::string folder = folderOf(path);
            struct stat folderStatus {};
            if (::stat(folder.c_str(), &folderStatus) == 0 &&
                (folderStatus.st_mode & S_ISVTX) != 0 && (folderStatus.st_mode & S_IWOTH) != 0 &&
                link.st_uid != ::geteuid() && link.st_uid != folderStatus.st_uid) {
                fail(": Sie ist eine Verkn\u00FCpfung eines anderen Benutzers in einem Ordner, "
                     "den alle beschreiben d\u00FCrfen; ihr wird nicht gefolgt.");
            }
            std::string target(static_cast<std::size_t>(link.st_size) + 1, '\0');
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
                fail(".");
            }
            target.resize(static_cast<std::size_t>(length));
            path = target.front() == '/' ? target : folder + "/" + target;
        }
        fail(": Sie f\u00FChrt \u00FCber zu viele Verkn\u00FCpfungen.");
    }

    // A new file beside the target, or -1 with errno set. Its name begins with as much of the
    // target's as leaves room for the rest within the longest name a folder holds.
    int createTemporary(const std::string& folder, const std::string& target, bool replacing) {
        constexpr std::size_t kLongestName = 255;
        constexpr std::size_t kAddedBytes = std::string_view("..000000.tmp").size();
        const std::string stem = nameOf(target).substr(0, kLongestName - kAddedBytes);
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path =
                folder + "/." + stem + "." + std::to_string(random() % 1000000) + ".tmp";
            // 0666 lets the umask choose the bits of a new file, as for any other save. A file that
            // replaces another starts readable by its owner alone and gets the old file's bits
            // later: from the umask's bits, someone else could open it early and read what a
            // file protected against them is given.
            const mode_t mode = replacing ? 0600 : 0666;
            const int descriptor =
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (descriptor >= 0) {
                temporaryPath_ = path;
                return descriptor;
            }
            if (errno != EEXIST) {
                return -1;
            }
        }
        return -1;
    }

    bool writeAll(int descriptor) const {
        const char* bytes = contents_.constData();
        auto left = static_cast<std::size_t>(contents_.size());
        while (left > 0) {
            const ssize_t written = ::write(descriptor, bytes, left);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            bytes += written;
            left -= static_cast<std::size_t>(written);
        }
        return true;
    }

    void replaceAtomically(int descriptor, const std::string& target, const struct stat* existing) {
        NewFile file(descriptor, temporaryPath_);
        // The folder would let a file be replaced that its owner protected against writing.
        if (existing != nullptr && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
            errno == EACCES) {
            fail(": Sie ist schreibgesch\u00FCtzt.");
        }
        if (existing != nullptr) {
            // The owner can be kept only with the right to give files away; without it the
            // save still succeeds, owned by the user who saved.
            [[maybe_unused]] const int ownerKept =
                ::fchown(descriptor, existing->st_uid, existing->st_gid);
            ::fchmod(descriptor, existing->st_mode & 07777);
        }
        if (!writeAll(descriptor) || ::fsync(descriptor) != 0) {
            fail(".");
        }
        if (!file.close()) {
            fail(": Beim Schreiben ist ein Fehler aufgetreten.");
        }
        if (::rename(temporaryPath_.c_str(), target.c_str()) != 0) {
            fail(": Sie l\u00E4sst sich dort nicht anlegen.");
        }
        file.keep();
    }

    // Only where the folder forbids a new file: the old contents are overwritten, so the room
    // for the new ones is reserved first, and a full disk or a size limit fails before any
    // byte of the old file is touched.
    void writeInPlace(const std::string& target) {
        const int descriptor =
            ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0) {
            fail(": Sie l\u00E4sst sich dort nicht anlegen.");
        }
        NewFile file(descriptor, {});
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            fail(": Unter diesem Namen steht ein Ger\u00E4t, eine Pipe oder ein Socket, keine "
                 "gew\u00F6hnliche Datei.");
        }
        const int reserved = ::posix_fallocate(descriptor, 0, static_cast<off_t>(contents_.size()));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            fail(".");
        }
        if (!writeAll(descriptor) ||
            ::ftruncate(descriptor, static_cast<off_t>(contents_.size())) != 0 ||
            ::fsync(descriptor) != 0) {
            fail(".");
        }
        if (!file.close()) {
            fail(": Beim Schreiben ist ein Fehler aufgetreten.");
        }
    }

    const std::string& fileName_;
    const QByteArray& contents_;
    const std::string failed_;
    std::string temporaryPath_;
};

} // namespace

void saveFileSafely(const std::string& fileName, const QByteArray& contents) {
    Saver(fileName, contents).save();
}

} // namespace platform
