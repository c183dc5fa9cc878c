#include "TextFileReader.h"

#include "Errors.h"

#include <array>

namespace platform {

namespace {

constexpr int kCtrlZ = 0x1A;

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

TextFileReader::TextFileReader(const std::string& fileName) : fileName_(fileName) {
    file_ = std::fopen(fileName.c_str(), "rb");
    if (file_ == nullptr) {
        throw InOutError("Die Datei " + quoted(fileName) + " kann nicht ge\u00F6ffnet werden.");
    }
}

TextFileReader::~TextFileReader() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void TextFileReader::close() {
    if (file_ == nullptr) {
        return;
    }
    std::FILE* const file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        throw InOutError("Die Datei " + quoted(fileName_) + " kann nicht geschlossen werden.");
    }
}

int TextFileReader::nextByte() {
    if (endSeen_) {
        return EOF;
    }
    const int byte = std::fgetc(file_);
    if (byte == EOF && std::ferror(file_) != 0) {
        throw InOutError("Lesefehler in der Datei " + quoted(fileName_) + ".");
    }
    if (byte == EOF || byte == kCtrlZ) {
        endSeen_ = true;
        return EOF;
    }
    return byte;
}

int TextFileReader::peekByte() {
    const int byte = nextByte();
    if (byte != EOF) {
        std::ungetc(byte, file_);
    }
    return byte;
}

bool TextFileReader::atEnd() { return peekByte() == EOF; }

std::string TextFileReader::readLine() {
    std::string bytes;
    for (int byte = nextByte(); byte != EOF && byte != '\n'; byte = nextByte()) {
        bytes += static_cast<char>(byte);
    }
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    return windows1252ToUtf8(bytes);
}

} // namespace platform
