#include "TextFileReader.h"

#include "Errors.h"
#include "RegularFile.h"

#include <QByteArrayView>
#include <QUtf8StringView>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kCtrlZ = 0x1A;

// Code points of the bytes 0x80..0x9F.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of `bytes` without a character cut off at its end.
std::size_t withoutCutCharacter(const std::string& bytes, std::size_t length) {
    std::size_t start = length;
    while (start > 0 && length - start < 4 && isContinuationByte(bytes[start - 1])) {
        --start;
    }
    if (start == 0) {
        return length;
    }
    const auto lead = static_cast<unsigned char>(bytes[start - 1]);
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) < needed ? start - 1 : length;
}

} // namespace

std::string windows1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        appendUtf8(out, value >= 0x80 && value < 0xA0 ? kHighControls[value - 0x80] : value);
    }
    return out;
}

bool isMultiByteUtf8(const std::string& bytes) {
    const bool anyHighByte = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80;
    });
    return anyHighByte &&
           QUtf8StringView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

TextFileReader::TextFileReader(const std::string& fileName) : fileName_(fileName) {
    descriptor_ = openRegularFile(fileName);
    if (descriptor_ < 0) {
        throw InOutError("Die Datei " + quoted(fileName) + " kann nicht ge\u00F6ffnet werden.");
    }
}

TextFileReader::~TextFileReader() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void TextFileReader::close() {
    if (descriptor_ < 0) {
        return;
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) {
        throw InOutError("Die Datei " + quoted(fileName_) + " kann nicht geschlossen werden.");
    }
}

// The whole (bounded) text is read at the first use, since the code page is a property of the
// file, not of a line.
void TextFileReader::load() {
    if (loaded_) {
        return;
    }
    // Room for the file's size as it is now, and more while it grows.
    struct stat status {};
    const std::size_t expected =
        ::fstat(descriptor_, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
    std::size_t filled = 0;
    while (filled < kMaxTextBytes) {
        text_.resize(std::min(std::max(filled + 4096, expected + 1), kMaxTextBytes));
        const ssize_t got = ::read(descriptor_, text_.data() + filled, text_.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            text_.clear();
            throw InOutError("Lesefehler in der Datei " + quoted(fileName_) + ".");
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    text_.resize(filled);
    const bool cutByTheBound = filled == kMaxTextBytes;
    text_.resize(std::min(filled, text_.find(kCtrlZ)));
    if (cutByTheBound) {
        text_.resize(withoutCutCharacter(text_, text_.size()));
    }
    text_.shrink_to_fit();
    // A Windows-1252 text is valid UTF-8 with multi-byte sequences only where every letter
    // from 0xC0 to 0xF4 is followed by the right number of bytes from 0x80 to 0xBF, that is by
    // symbols and control characters such as "Ã¼" or "â€"; German prose never has that.
    utf8_ = isMultiByteUtf8(text_);
    loaded_ = true;
}

bool TextFileReader::atEnd() {
    load();
    return position_ >= text_.size();
}

std::string TextFileReader::readLine() {
    load();
    const std::size_t lineEnd = std::min(text_.find('\n', position_), text_.size());
    std::size_t length = lineEnd - position_;
    if (length > 0 && text_[lineEnd - 1] == '\r') {
        --length;
    }
    std::string bytes = text_.substr(position_, std::min(length, kMaxLineBytes));
    if (length > kMaxLineBytes && utf8_) {
        bytes.resize(withoutCutCharacter(bytes, bytes.size()));
    }
    position_ = std::min(lineEnd + 1, text_.size());
    return utf8_ ? bytes : windows1252ToUtf8(bytes);
}

} // namespace platform
