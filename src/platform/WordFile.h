#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file read as a sequence of little-endian 16-bit words, positioned by word. Opened
// read-only; closed when the object goes, on every path. Every read is a system call
// (pread), so a file that another program cuts short or makes longer while it is read gives
// the words it has at that moment or a read error, never a crash.
class WordFile {
  public:
    // Raises InOutError naming the file when it cannot be opened or is no regular file.
    explicit WordFile(const std::string& fileName);
    ~WordFile();
    WordFile(const WordFile&) = delete;
    WordFile& operator=(const WordFile&) = delete;

    void seekWord(std::uint64_t wordIndex);
    // Reads exactly `count` words from the position and moves it past them; a file that ends
    // first raises InOutError.
    void read(std::uint16_t* words, std::size_t count);
    std::uint16_t readWord();

    // Reads exactly `count` words from `wordIndex` on, leaving the position as it is; a file
    // that ends first raises InOutError. Safe to call from several threads at once.
    void readAt(std::uint64_t wordIndex, std::uint16_t* words, std::size_t count) const;

  private:
    std::string fileName_;
    int descriptor_ = -1;
    std::uint64_t position_ = 0; // in words
};

} // namespace platform
