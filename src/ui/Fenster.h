#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

class TGrundfenster;

// The window module's program-wide state.

extern TGrundfenster* Grundfenster; // the one main window, not owned here

// The last recorded mouse event: position relative to the control that received it, and the
// buttons then held (0 none, 1 left, 2 right, 3 both).
extern std::int32_t MouseX;
extern std::int32_t MouseY;
extern std::int32_t MouseButtons;

extern bool HookActive;
extern bool ScrollReset;
extern std::int32_t LastScrollPos;
extern bool BitmapMode;
extern bool BitmapCreated;
extern std::unique_ptr<platform::Bitmap> ScreenBitmap;
extern bool ClipboardUsed;
extern bool IntroShown;
extern std::string SavedInfoText;
extern std::string TextFileName;
extern std::string SaveFileName;
extern std::string LoadFileName;
extern std::int32_t SaveCounter;

// The bitmap format of the drawing: monochrome exactly when ColorMode is off.
platform::Bitmap::Format DrawingFormat();
// Makes a new, blank ScreenBitmap of the screen's size in the drawing's format; the one held
// before is released.
void RenewScreenBitmap();

// Module start: runs after KernelInitialize, before any form is made.
void FensterInitialize(const std::string& executablePath);
void FensterFinalize();

// The start-up text and picture file names for an executable: a three-character extension is
// replaced by "txt" and "bmp", otherwise ".txt" and ".bmp" are appended.
std::string SiblingFileName(const std::string& executablePath, const std::string& extension);

// The start-up text of an executable: its sibling ".txt" file when there is one (a build tree
// or a copied program), else the file of that name in the installed data folder, else the
// sibling name again, which then shows no text.
std::string StartupTextFileName(const std::string& executablePath);
