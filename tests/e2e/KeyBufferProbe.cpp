// The started program as it runs, for what only real key events show: the codes that keys
// leave in KeyBuffer. Started in a folder with spectra, it runs the message loop; at the end
// (Ctrl+C) it prints "KeyBuffer:" and the code of every character the queue holds.

#include "app/ProgramStart.h"

#include "kernel/DrawingState.h"
#include "platform/Application.h"
#include "platform/ExecutablePath.h"
#include "platform/ProgramEnd.h"
#include "ui/Grundfenster.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    const platform::Application application(argc, argv);
    const std::string executablePath = platform::executablePath();
    InitializeModules(executablePath);
    // Registered last, so it runs first, before the kernel's end step empties the queue.
    platform::registerEndStep([] {
        std::printf("KeyBuffer:");
        for (const char code : DrawingState.KeyBuffer) {
            std::printf(" %d", static_cast<unsigned char>(code));
        }
        std::printf("\n");
    });
    std::unique_ptr<TGrundfenster> mainWindow;
    StartProgram(mainWindow);
    return RunMessageLoop(*mainWindow, executablePath);
}
