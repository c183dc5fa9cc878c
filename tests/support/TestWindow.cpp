/*
 * Resets the global drawing and mouse state, initializes both modules, and only then builds the
 * window.
 */
#include "TestWindow.h"

#include "kernel/DrawingState.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"

#include <QTimer>

std::unique_ptr<TGrundfenster> openTestWindow(const std::string& executablePath,
                                              const std::string& infoText) {
    DrawingState = DrawingStateRecord{};
    MouseX = MouseY = MouseButtons = 0;
    KernelInitialize(executablePath);
    FensterInitialize(executablePath);
    DrawingState.InfoText = infoText;
    auto window = std::make_unique<TGrundfenster>();
    // Grundfenster does not own the window; the caller does, through the returned pointer.
    Grundfenster = window.get();
    window->Timer->stop();
    window->resize(800, 600);
    window->show();
    return window;
}
