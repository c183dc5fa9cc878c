#include "ImageFormat.h"

#include "ImageError.h"
#include "PicImage.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace formats {

namespace {

// None when what the name now leads to is no regular file: it may have been swapped for a
// named pipe since it was checked, and opening that as a stream would wait for a writer.
std::string firstBytes(const std::string& path, std::size_t count) {
    const int descriptor = platform::openWithoutWaiting(path);
    if (descriptor < 0) {
        return {};
    }
    std::string bytes(count, '\0');
    const ssize_t got =
        platform::isRegularFile(descriptor) ? ::pread(descriptor, bytes.data(), count, 0) : -1;
    ::close(descriptor);
    bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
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
