#pragma once

#include <string>

// A 64 KiB tmpfs mounted on an empty folder for as long as the object lives: a disk that is
// full after a few small files. Mounting needs the right to mount (root, or CAP_SYS_ADMIN);
// without it the folder stays an ordinary one and mounted() says so.
class TinyDisk {
  public:
    static constexpr long kBytes = 64 * 1024;

    explicit TinyDisk(const std::string& folder);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why the mount failed, for a skipped test.
    const std::string& failure() const { return failure_; }

  private:
    std::string folder_;
    bool mounted_ = false;
    std::string failure_;
};
