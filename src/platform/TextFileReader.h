#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A text file read line by line. A line ends at LF or CR LF, a Ctrl-Z byte ends the file.
// Lines come back as UTF-8: a file that is valid UTF-8 and holds multi-byte sequences is read as
// UTF-8, every other file as Windows-1252.
//
// What is read is bounded, so that an endless line or a huge file neither freezes the reader
// nor fills the memory: only the first kMaxTextBytes of the file count, and a longer line keeps
// only its first kMaxLineBytes bytes (never part of a character); the rest of it is skipped.
class TextFileReader {
  public:
    static constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;

    // Raises InOutError naming the file when it cannot be opened or is no regular file.
    explicit TextFileReader(const std::string& fileName);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // Both raise InOutError when the file cannot be read.
    bool atEnd();
    std::string readLine();
    // Raises InOutError when the file cannot be closed; the destructor closes silently. Nothing
    // may be read after it.
    void close();

  private:
    void load();

    std::string fileName_;
    int descriptor_ = -1;
    bool loaded_ = false;
    bool utf8_ = false;
    std::string text_;
    std::size_t position_ = 0;
};

// Converts Windows-1252 bytes to UTF-8; the five bytes the code page leaves open map to the
// control characters of the same number.
std::string windows1252ToUtf8(const std::string& bytes);

// Whether the bytes are valid UTF-8 and hold at least one multi-byte sequence.
bool isMultiByteUtf8(const std::string& bytes);

} // namespace platform
