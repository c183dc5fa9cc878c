#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// What the program asks of a file dialog. Both dialogs offer bitmap files only and add the
// extension "BMP" to a name typed without one.
struct FileDialogRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Open;
    // The name the dialog starts with: empty, a bare file name (in the working folder) or a
    // full path.
    std::string proposedName;
};

// The chosen file's full path as the file system's bytes, or nothing when the user cancelled.
// Raises InOutError before the dialog opens when the folder it would start in has a name the
// dialog cannot show. Saving replaces an
// existing file without asking; opening also accepts a typed name of a file that does not
// exist.
std::optional<std::string> askSaveFileName(const std::string& proposedName);
std::optional<std::string> askOpenFileName(const std::string& proposedName);

// Tests answer the dialogs in place of a person; an empty answerer brings the real dialogs
// back.
using FileDialogAnswerer = std::function<std::optional<std::string>(const FileDialogRequest&)>;
void setFileDialogAnswerer(FileDialogAnswerer answerer);

} // namespace platform
