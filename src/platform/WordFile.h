#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file read as a sequence of little-endian 16-bit words, positioned by word. Opened
// read-only; closed when the object goes, on every path.
//
// A regular file is mapped into memory when it is opened, so that reading it row by row costs
// a copy per row and no system call, and nothing is allocated; pages already read are given
// back as the reading goes on. Where a file cannot be mapped, or a read reaches beyond the
// size the file had when it was opened, the words are read with system calls instead, with the
// same results. A mapped file that another program cuts short while it is being read raises
// InOutError for the read that finds its pages gone.
class WordFile {
  public:
    // Raises InOutError naming the file when it cannot be opened or is no regular file.
    explicit WordFile(const std::string& fileName);
    ~WordFile();
    WordFile(const WordFile&) = delete;
    WordFile& operator=(const WordFile&) = delete;

    void seekWord(std::uint64_t wordIndex);
    // Reads exactly `count` words; a file that ends first raises InOutError.
    void read(std::uint16_t* words, std::size_t count);
    std::uint16_t readWord();

  private:
    void readMapped(char* bytes, std::size_t byteCount);
    void readWithSystemCalls(char* bytes, std::size_t byteCount);

    std::string fileName_;
    int descriptor_ = -1;
    std::uint64_t position_ = 0;
    const char* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    // Pages below this offset have been given back.
    std::size_t releasedUpTo_ = 0;
};

} // namespace platform
