/*
 * Reads a file in 16-bit words by turning word positions into byte offsets. read and readWord go
 * through readAt and share position_, while readAt leaves it alone. The object owns the descriptor
 * from the constructor to the destructor.
 */
#include "WordFile.h"

#include "Errors.h"
#include "RegularFile.h"

#include <bit>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

WordFile::WordFile(const std::string& fileName) : fileName_(fileName) {
    descriptor_ = openRegularFile(fileName);
    if (descriptor_ < 0) {
        throw InOutError("Die Datei " + quoted(fileName) + " kann nicht ge\u00F6ffnet werden.");
    }
}

WordFile::~WordFile() {
    ::close(descriptor_);
}

void WordFile::seekWord(std::uint64_t wordIndex) {
    position_ = wordIndex;
}

void WordFile::read(std::uint16_t* words, std::size_t count) {
    readAt(position_, words, count);
    // Reached only after a full read, so a failed one leaves the position unmoved.
    position_ += count;
}

std::uint16_t WordFile::readWord() {
    std::uint16_t word = 0;
    read(&word, 1);
    return word;
}

void WordFile::readAt(std::uint64_t wordIndex, std::uint16_t* words, std::size_t count) const {
    // Two bytes a word: word 5 starts at byte 10.
    if (!readFullyAt(descriptor_, words, count * 2, wordIndex * 2)) {
        throw InOutError("Lesefehler: Die Datei " + quoted(fileName_) +
                         " endet vor dem Ende ihrer Daten.");
    }
    // Big-endian machines load the bytes 34 12 as 0x3412; the swap gives 0x1234.
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < count; ++i) {
            words[i] = static_cast<std::uint16_t>((words[i] >> 8) | (words[i] << 8));
        }
    }
}

} // namespace platform
