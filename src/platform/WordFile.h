#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file read as a sequence of little-endian 16-bit words, positioned by word. Opened
// read-only; closed when the object goes, on every path.
class WordFile {
  public:
    // Raises InOutError naming the file when it cannot be opened.
    explicit WordFile(const std::string& fileName);
    ~WordFile();
    WordFile(const WordFile&) = delete;
    WordFile& operator=(const WordFile&) = delete;

    void seekWord(std::uint64_t wordIndex);
    // Reads exactly `count` words in one call; a file that ends first raises InOutError.
    void read(std::uint16_t* words, std::size_t count);
    std::uint16_t readWord();

  private:
    std::string fileName_;
    int descriptor_ = -1;
    std::uint64_t position_ = 0;
};

} // namespace platform
