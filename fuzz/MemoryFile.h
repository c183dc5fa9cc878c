#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file that lives in memory only, reachable by name like any other, so that a reader that
// takes a file name can be fed bytes without touching the disk.
class MemoryFile {
  public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the whole content of the file.
    void assign(const std::uint8_t* data, std::size_t size);
    // A path under /proc/self/fd that opens this file.
    const std::string& name() const { return name_; }

  private:
    int descriptor_ = -1;
    std::string name_;
};
