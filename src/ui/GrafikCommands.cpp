/*
 * Switches the drawing between colour and monochrome, clears it, and moves it to and from the
 * clipboard and BMP files. The commands work on DrawingState.Canvas, which points either at the
 * form's surface or at GrafikBMP's picture. Whoever replaces that picture must bind Canvas again,
 * because the old canvas goes with the old bitmap. SaveFileName, LoadFileName and SaveCounter
 * carry the file names from one save or load to the next.
 */
#include "Grundfenster.h"

#include "Fenster.h"
#include "ImageControl.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/TextFileReader.h"

#include <QAction>

#include <memory>

namespace {

// The form never scrolls: its scroll bars are hidden and both positions stay 0.
constexpr int kHorizontalScrollPosition = 0;
constexpr int kVerticalScrollPosition = 0;

constexpr std::size_t kProposalStemLength = 7;

bool containsProgramName(const std::string& fileName) {
    // find() reports an empty text at position 0, so without the empty() test an empty ProgramName
    // would count as contained in every file name.
    const std::string& programName = DrawingState.ProgramName;
    return !programName.empty() && fileName.find(programName) != std::string::npos;
}

// The first `count` characters of a UTF-8 text, never part of one.
std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are taken along uncounted: one
        // character of "Äb" (C3 84 62) ends after two bytes.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    return text.substr(0, end);
}

// The first seven characters of ProgramName, the character of code 48 + SaveCounter (the
// digit for 1 to 9, then ':' and on, taken modulo 256, as a Windows-1252 character) and ".BMP".
// The two codes that cannot stand in a file name, NUL (after 208 saves) and '/' (after 255),
// would cut the name or point into a folder; they become '_'.
std::string proposedSaveFileName() {
    const std::string stem = firstCharacters(DrawingState.ProgramName, kProposalStemLength);
    auto code = static_cast<char>((48 + SaveCounter) % 256);
    if (code == '\0' || code == '/') {
        code = '_';
    }
    return stem + platform::windows1252ToUtf8(std::string(1, code)) + ".BMP";
}

std::string withoutFolder(const std::string& fileName) {
    const auto separator = fileName.find_last_of("/\\");
    return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

} // namespace

void TGrundfenster::farbigItemClick() {
    ClearScreen();
    DrawingState.ColorMode = !DrawingState.ColorMode;
    ApplyColorMode();
    if (BitmapCreated) {
        RenewScreenBitmap();
        // This destroys the picture whose canvas DrawingState.Canvas may point at, so nothing may
        // draw until Canvas is bound again below. The new canvas also needs the form's font.
        GrafikBMP->setPictureFrom(*ScreenBitmap);
    }
    DrawingState.Canvas = BitmapMode ? &GrafikBMP->canvas() : &formCanvas();
    DrawingState.Canvas->setFont(formCanvas().font());
    farbigItem->setText(DrawingState.ColorMode ? QStringLiteral("farbig")
                                               : QStringLiteral("schwarzweiß"));
}

void TGrundfenster::GrafikloeschenClick() {
    ClearScreen();
}

void TGrundfenster::BMP2ClpbrdClick() {
    CopyToClipboard();
    ClpBrd2BMP->setEnabled(true);
}

void TGrundfenster::CopyToClipboard() {
    platform::copyToClipboard(*GrafikBMP->picture());
    ClipboardUsed = true;
}

void TGrundfenster::ClpBrd2BMPClick() {
    if (ClipboardUsed) {
        PasteFromClipboard();
    }
}

void TGrundfenster::PasteFromClipboard() {
    // A copy, not a reference: setPicture releases the old picture together with its canvas. The
    // clipboard is read before setPicture runs, so an exception there leaves picture and Canvas as
    // they were.
    const platform::Font font = DrawingState.Canvas->font();
    GrafikBMP->setPicture(platform::pasteFromClipboard());
    DrawingState.Canvas = &GrafikBMP->canvas();
    DrawingState.Canvas->font().name = font.name;
    DrawingState.Canvas->font().height = font.height;
}

void TGrundfenster::GrafikspeichernClick() {
    // With ProgramName "Kurve" and SaveCounter 1 the proposal is "Kurve1.BMP". Saving under it
    // raises the counter to 2, and as that name contains "Kurve", the next proposal is
    // "Kurve2.BMP". A name without ProgramName is offered again unchanged.
    if (containsProgramName(SaveFileName)) {
        SaveFileName = proposedSaveFileName();
    }
    const auto chosen = platform::askSaveFileName(SaveFileName);
    if (!chosen) {
        return;
    }
    {
        platform::Bitmap drawing(clientWidth(), clientHeight(), DrawingFormat());
        // Copies from the canvas, not from the screen, so the status bar lying over the drawing
        // area does not get into the file.
        drawing.canvas().copyRect(0, 0, *DrawingState.Canvas,
                                  {kHorizontalScrollPosition, kVerticalScrollPosition,
                                   kHorizontalScrollPosition + clientWidth(),
                                   kVerticalScrollPosition + clientHeight()});
        platform::saveBmp(drawing, *chosen);
    }
    // Must come before SaveFileName is overwritten, or the names would always match. Folders are
    // ignored, so the proposal counts as used wherever it was saved.
    if (withoutFolder(*chosen) == withoutFolder(SaveFileName)) {
        ++SaveCounter;
    }
    SaveFileName = *chosen;
    LoadFileName = *chosen;
}

void TGrundfenster::GrafikladenClick() {
    const auto chosen = platform::askOpenFileName(LoadFileName);
    if (!chosen || !FileAvailable(*chosen)) {
        return;
    }
    platform::Canvas& canvas = *DrawingState.Canvas;
    const platform::PicturePart part = platform::loadVisibleBmp(
        *chosen, canvas.width(), canvas.height(), [](QSize) { return QPoint(0, 0); });
    // Set only after loading has returned, so a file that raises an error does not become the next
    // suggestion.
    LoadFileName = *chosen;
    canvas.drawPicture(part.x, part.y, part.picture);
}
