#include "ImageFormat.h"

#include "ImageError.h"
#include "PicImage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace formats {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Read with the C library, not a stream: the first stream of a process sets up the C++
// library's locale, which the command line's evaluation of PIC files otherwise never needs.
std::string firstBytes(const std::string& path, std::size_t count) {
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return {};
    }
    std::string bytes(count, '\0');
    bytes.resize(std::fread(bytes.data(), 1, count, file.get()));
    return bytes;
}

bool hasPicExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return extension == ".pic";
}

} // namespace

ImageFormat FormatOf(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        if (std::filesystem::exists(path, error)) {
            throw ImageError("Die Datei " + quotedName(path) +
                             " ist keine gew\u00F6hnliche Datei und wird nicht gelesen.");
        }
        throw ImageError("Die Datei " + quotedName(path) + " wurde nicht gefunden.");
    }
    if (firstBytes(path, 9).starts_with("SIMPLE  =")) {
        return ImageFormat::Fits;
    }
    return hasPicExtension(path) ? ImageFormat::Pic : ImageFormat::Raster;
}

std::unique_ptr<ImageSource> OpenPicImage(const std::string& path) {
    if (FormatOf(path) != ImageFormat::Pic) {
        throw ImageError("Die Datei " + quotedName(path) + " ist kein PIC-Bild.");
    }
    return std::make_unique<PicImage>(path);
}

} // namespace formats
