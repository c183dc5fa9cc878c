#include "OpenImage.h"

#include "FitsImage.h"
#include "ImageError.h"
#include "PicImage.h"
#include "RasterImage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace formats {

namespace {

std::string firstBytes(const std::string& path, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

bool hasPicExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return extension == ".pic";
}

} // namespace

std::unique_ptr<ImageSource> OpenImage(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        if (std::filesystem::exists(path, error)) {
            throw ImageError("Die Datei " + quotedName(path) +
                             " ist keine gew\u00F6hnliche Datei und wird nicht gelesen.");
        }
        throw ImageError("Die Datei " + quotedName(path) + " wurde nicht gefunden.");
    }
    const std::string start = firstBytes(path, 9);
    if (start.starts_with("SIMPLE  =")) {
        return std::make_unique<FitsImage>(path);
    }
    if (hasPicExtension(path)) {
        return std::make_unique<PicImage>(path);
    }
    return std::make_unique<RasterImage>(path);
}

} // namespace formats
