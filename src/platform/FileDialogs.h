#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The files a dialog offers: bitmap files get the extension "BMP" added to a name typed
// without one, CSV tables the extension "csv".
enum class FileType { Bitmap, Csv };

// What the program asks of a file dialog.
struct FileDialogRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Open;
    // The name the dialog starts with: empty, a bare file name (in the working folder) or a
    // full path.
    std::string proposedName;
    FileType type = FileType::Bitmap;
    // The dialog's caption; empty for "Grafik speichern" or "Grafik laden".
    std::string title;
};

// The chosen file's full path as the file system's bytes, or nothing when the user cancelled.
// When the folder it would start in has a name the dialog cannot show, the dialog starts in the
// home folder and a notice says so. Saving replaces an existing file without asking; opening
// also accepts a typed name of a file that does not exist.
std::optional<std::string> askSaveFileName(const std::string& proposedName,
                                           FileType type = FileType::Bitmap,
                                           const std::string& title = {});
std::optional<std::string> askOpenFileName(const std::string& proposedName);

// Tests answer the dialogs in place of a person; an empty answerer brings the real dialogs
// back.
using FileDialogAnswerer = std::function<std::optional<std::string>(const FileDialogRequest&)>;
void setFileDialogAnswerer(FileDialogAnswerer answerer);

} // namespace platform
