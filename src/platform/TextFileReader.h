#pragma once

#include <cstdio>
#include <string>

namespace platform {

// A Windows-1252 text file read line by line. A line ends at LF or CR LF, a Ctrl-Z byte ends
// the file, and lines may have any length. Lines come back as UTF-8.
class TextFileReader {
  public:
    // Raises InOutError naming the file when it cannot be opened.
    explicit TextFileReader(const std::string& fileName);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    bool atEnd();
    // Raises InOutError when the file cannot be read.
    std::string readLine();
    // Raises InOutError when the file cannot be closed; the destructor closes silently. Nothing
    // may be read after it.
    void close();

  private:
    int peekByte();
    int nextByte();

    std::string fileName_;
    std::FILE* file_ = nullptr;
    bool endSeen_ = false;
};

// Converts Windows-1252 bytes to UTF-8; the five bytes the code page leaves open map to the
// control characters of the same number.
std::string windows1252ToUtf8(const std::string& bytes);

} // namespace platform
