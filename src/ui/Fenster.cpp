/*
 * Defines the window module's shared state, sets it at start and clears its file names and saved
 * text at the end. FensterInitialize derives the text and picture names from the executable's
 * path. DrawingFormat and RenewScreenBitmap read DrawingState at the moment of the call, so a
 * changed colour mode or screen size reaches ScreenBitmap only with the next renewal.
 */
#include "Fenster.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/FileProbe.h"
#include "platform/InstalledData.h"

#include <filesystem>

TGrundfenster* Grundfenster = nullptr;
std::int32_t MouseX = 0;
std::int32_t MouseY = 0;
std::int32_t MouseButtons = 0;
bool HookActive = true;
bool ScrollReset = true;
std::int32_t LastScrollPos = 0;
bool BitmapMode = false;
bool BitmapCreated = false;
std::unique_ptr<platform::Bitmap> ScreenBitmap;
bool ClipboardUsed = false;
bool IntroShown = false;
std::string SavedInfoText;
std::string TextFileName;
std::string SaveFileName;
std::string LoadFileName;
std::int32_t SaveCounter = 0;

std::string SiblingFileName(const std::string& executablePath, const std::string& extension) {
    const auto separator = executablePath.find_last_of("/\\");
    const auto dot = executablePath.rfind('.');
    // The dot must follow the last separator, so one in a folder name does not count. In
    // "/opt/prog.exe" the dot is at 9 and the size is 13; the difference of 4 covers the dot and
    // three characters.
    const bool hasThreeLetterExtension = dot != std::string::npos &&
                                         (separator == std::string::npos || dot > separator) &&
                                         executablePath.size() - dot == 4;
    if (hasThreeLetterExtension) {
        // Only the three characters go; the dot stays.
        return executablePath.substr(0, executablePath.size() - 3) + extension;
    }
    return executablePath + "." + extension;
}

std::string StartupTextFileName(const std::string& executablePath) {
    const std::string sibling = SiblingFileName(executablePath, "txt");
    if (platform::canOpenForReading(sibling)) {
        return sibling;
    }
    // Just the file name of the sibling is taken over, not its folder.
    const std::string installed =
        (std::filesystem::path(platform::installedDataFolder(executablePath)) /
         std::filesystem::path(sibling).filename())
            .string();
    return platform::canOpenForReading(installed) ? installed : sibling;
}

platform::Bitmap::Format DrawingFormat() {
    return DrawingState.ColorMode ? platform::Bitmap::Format::Color32
                                  : platform::Bitmap::Format::Monochrome;
}

void RenewScreenBitmap() {
    // The new bitmap is built before the old one is released, so both exist for a moment.
    ScreenBitmap = std::make_unique<platform::Bitmap>(DrawingState.ScreenWidth,
                                                      DrawingState.ScreenHeight, DrawingFormat());
}

void FensterInitialize(const std::string& executablePath) {
    ScrollReset = true;
    HookActive = true;
    DrawingState.StartProc = EmptyProc;
    DrawingState.TimerProc = EmptyProc;
    BitmapMode = false;
    BitmapCreated = false;
    ClipboardUsed = false;
    DrawingState.KeyBuffer.clear();
    // ProgramName must already be set here, as its value is taken over now.
    SaveFileName = DrawingState.ProgramName;
    LoadFileName.clear();
    TextFileName = StartupTextFileName(executablePath);
    IntroShown = false;
    // Unlike the text file, the picture name is not looked up in the installed data folder.
    PictureFileName = SiblingFileName(executablePath, "bmp");
}

void FensterFinalize() {
    SavedInfoText.clear();
    TextFileName.clear();
    PictureFileName.clear();
    SaveFileName.clear();
    LoadFileName.clear();
}
