#pragma once

#include "platform/Canvas.h"
#include "platform/Color.h"

#include <array>
#include <cstdint>
#include <string>

// The program-wide drawing and display state. Texts are UTF-8; KeyBuffer holds one
// Windows-1252 byte per key.

using Hook = void (*)();

struct ColorSlotsRecord {
    std::int32_t White = 15;
    std::int32_t Black = 0;
    std::int32_t Blue = 1;
    std::int32_t Green = 2;
    std::int32_t Navy = 3;
    std::int32_t Red = 4;
    std::int32_t Purple = 5;
    std::int32_t Maroon = 6;
    std::int32_t Silver = 7;
    std::int32_t Gray = 8;
    std::int32_t Aqua = 9;
    std::int32_t Lime = 10;
    std::int32_t Olive = 11;
    std::int32_t Teal = 12;
    std::int32_t Fuchsia = 13;
    std::int32_t Yellow = 14;
};

struct DrawingStateRecord {
    bool ColorMode = true;
    std::int32_t ScreenWidth = 0;
    std::int32_t ScreenHeight = 0;
    std::int32_t LineHeight = 0;
    std::int32_t CharWidth = 0;
    ColorSlotsRecord ColorSlots;
    std::uint8_t HorzAlign = 0;
    std::uint8_t VertAlign = 0;
    std::int32_t BarOutline = 0;
    Hook StartProc = nullptr;
    Hook TimerProc = nullptr;
    std::string ProgramName;
    std::string Title;
    std::string InfoText;
    std::string StatusLeft;
    std::string StatusRight;
    platform::Canvas* Canvas = nullptr; // not owned
    platform::Rgb BarColor = platform::kWhite;
    platform::PenStyle BarPenStyle = platform::PenStyle::Solid;
    std::int32_t TextBackground = 0;
    std::int32_t CursorX = 0;
    std::int32_t CursorY = 0;
    std::string KeyBuffer;
    std::array<platform::Rgb, 256> Palette{};
};

constexpr std::size_t kKeyBufferCapacity = 255;

extern DrawingStateRecord DrawingState;

// What the kernel needs of the main window; the window registers itself when it is created.
class MainWindowMetrics {
  public:
    virtual ~MainWindowMetrics() = default;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual int statusBarHeight() const = 0;
    virtual platform::Rgb backgroundColor() const = 0;
};
void SetMainWindowMetrics(const MainWindowMetrics* metrics);

// Module start and end. The start derives ProgramName from the executable's path.
void KernelInitialize(const std::string& executablePath);
void KernelFinalize();

// Base name of an executable without its last extension; both '/' and '\' separate folders.
std::string ProgramNameFromPath(const std::string& executablePath);

void SetPaletteEntry(std::int32_t index, std::int32_t factor, std::int32_t red,
                     std::int32_t green, std::int32_t blue);
void SetVgaPalette();
void SetGrayPalette();
void ApplyColorMode();

void SetTextAlign(std::uint8_t horz, std::uint8_t vert);
void SetTextBackground(std::int32_t index);
void SetTextCursor(std::int32_t x, std::int32_t y);
void EmptyProc();

// Fills the whole screen-sized area with the window's background and empties Title.
void ClearScreen();
// Width of the window's client area; height of the part above the status bar. 0 without a
// window.
std::int32_t GraphWidth();
std::int32_t GraphHeight();
