#include "ImageFormat.h"

#include "ImageError.h"
#include "PicImage.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string_view>

namespace formats {

namespace {

constexpr std::string_view kFitsStart = "SIMPLE  =";

bool hasPicExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return extension == ".pic";
}

} // namespace

CheckedImageFile CheckImageFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        if (std::filesystem::exists(path, error)) {
            throw ImageError("Die Datei " + quotedName(path) +
                             " ist keine gew\u00F6hnliche Datei und wird nicht gelesen.");
        }
        throw ImageError("Die Datei " + quotedName(path) + " wurde nicht gefunden.");
    }
    // Checked on what was opened: the name may have been swapped for a named pipe since it
    // was checked, and opening that as a stream would wait for a writer. Such a file is left
    // to the reader its name says, which refuses it.
    platform::OpenedFile file(platform::openWithoutWaiting(path));
    if (file.isOpen() && platform::isRegularFile(file.descriptor())) {
        std::array<char, kFitsStart.size()> bytes{};
        if (platform::readFullyAt(file.descriptor(), bytes.data(), bytes.size(), 0) &&
            std::string_view(bytes.data(), bytes.size()) == kFitsStart) {
            return {ImageFormat::Fits, std::move(file)};
        }
    }
    return {hasPicExtension(path) ? ImageFormat::Pic : ImageFormat::Raster, platform::OpenedFile()};
}

ImageFormat FormatOf(const std::string& path) {
    return CheckImageFile(path).format;
}

std::unique_ptr<ImageSource> OpenPicImage(const std::string& path) {
    if (FormatOf(path) != ImageFormat::Pic) {
        throw ImageError("Die Datei " + quotedName(path) + " ist kein PIC-Bild.");
    }
    return std::make_unique<PicImage>(path);
}

} // namespace formats
