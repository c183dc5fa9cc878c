/*
 * Holds the one drawing state shared by the kernel, with its start, its end and small setters.
 * KernelInitialize resets texts, alignment and bar settings but leaves canvas, screen size,
 * palette and hooks as they are. The size of the drawing area comes from a registered metrics
 * object, which is not owned and must stay alive while it is registered.
 */
#include "DrawingState.h"

DrawingStateRecord DrawingState;

namespace {
const MainWindowMetrics* mainWindow = nullptr;
}

void SetMainWindowMetrics(const MainWindowMetrics* metrics) { mainWindow = metrics; }

std::string ProgramNameFromPath(const std::string& executablePath) {
    // The folder goes first, so that a dot in a folder name is never taken for the extension's.
    std::string name = executablePath;
    const auto separator = name.find_last_of("/\\");
    if (separator != std::string::npos) {
        name.erase(0, separator + 1);
    }
    // From "/opt/v1.2/scan.old.exe" the folders are already gone, and cutting at the last dot
    // leaves "scan.old". A name whose only dot comes first, such as ".tool", ends up empty.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

void KernelInitialize(const std::string& executablePath) {
    DrawingState.HorzAlign = 0;
    DrawingState.VertAlign = 0;
    DrawingState.ColorMode = true;
    DrawingState.BarColor = platform::kWhite;
    DrawingState.BarPenStyle = platform::PenStyle::Solid;
    // Outline and text background are palette indices, not colours. They follow the White slot as
    // it stands: 15 by default, 255 once SetGrayPalette has run.
    DrawingState.BarOutline = DrawingState.ColorSlots.White;
    DrawingState.TextBackground = DrawingState.ColorSlots.White;
    DrawingState.ProgramName = ProgramNameFromPath(executablePath);
    DrawingState.Title.clear();
    DrawingState.InfoText.clear();
    DrawingState.StatusLeft.clear();
    DrawingState.StatusRight.clear();
}

void KernelFinalize() {
    DrawingState.ProgramName.clear();
    DrawingState.Title.clear();
    DrawingState.InfoText.clear();
    DrawingState.StatusLeft.clear();
    DrawingState.StatusRight.clear();
    DrawingState.KeyBuffer.clear();
}

void SetTextAlign(std::uint8_t horz, std::uint8_t vert) {
    DrawingState.HorzAlign = horz;
    DrawingState.VertAlign = vert;
}

void SetTextBackground(std::int32_t index) { DrawingState.TextBackground = index; }

void SetTextCursor(std::int32_t x, std::int32_t y) {
    DrawingState.CursorX = x;
    DrawingState.CursorY = y;
}

void EmptyProc() {}

void ClearScreen() {
    DrawingState.Title.clear();
    platform::Canvas* canvas = DrawingState.Canvas;
    if (canvas == nullptr) {
        return;
    }
    // Brush and pen style are saved and put back, so that clearing does not alter what the next
    // drawing call finds on the canvas.
    const platform::Rgb brush = canvas->brushColor();
    const platform::PenStyle pen = canvas->penStyle();
    canvas->setBrushColor(mainWindow != nullptr ? mainWindow->backgroundColor() : platform::kWhite);
    canvas->setPenStyle(platform::PenStyle::Solid);
    canvas->fillRect({0, 0, DrawingState.ScreenWidth, DrawingState.ScreenHeight});
    canvas->setBrushColor(brush);
    canvas->setPenStyle(pen);
}

std::int32_t GraphWidth() { return mainWindow != nullptr ? mainWindow->clientWidth() : 0; }

std::int32_t GraphHeight() {
    return mainWindow != nullptr ? mainWindow->clientHeight() - mainWindow->statusBarHeight() : 0;
}
