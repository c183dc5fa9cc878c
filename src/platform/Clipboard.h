#pragma once

#include <memory>
#include <string>

namespace platform {

class Bitmap;

// Puts the bitmap on the system clipboard as a picture; a monochrome bitmap goes as a one-bit
// picture, so that taking it back gives a monochrome bitmap again.
void copyToClipboard(const Bitmap& bitmap);

// The clipboard's picture as a new bitmap, of whatever size it has. Raises ClipboardError when
// the clipboard holds no picture or only a picture that is not a bitmap (a drawing in a vector
// format, for example); nothing has changed then.
std::unique_ptr<Bitmap> pasteFromClipboard();

// Puts `text` (UTF-8) on the system clipboard as plain text.
void copyTextToClipboard(const std::string& text);

} // namespace platform
