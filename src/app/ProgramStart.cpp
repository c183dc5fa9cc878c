#include "ProgramStart.h"

#include "Calibration.h"
#include "ChosenSpectra.h"
#include "Evaluation.h"
#include "OpenSpectraCommand.h"

#include "kernel/DrawingState.h"
#include "platform/Application.h"
#include "platform/ErrorDisplay.h"
#include "platform/ProgramEnd.h"
#include "ui/EingabeDialog.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/StartupText.h"

#include <exception>
#include <memory>

const char* const kInformationText =
    "Wellenl\u00E4ngenmessung im Sonnenspektrum & (Ausgabe f\u00FCr den Unterricht) & & "
    "Projekt spektrum, Projektgruppe freie Lehrsoftware & Version 1.0 vom 21.12.2026";

namespace {

constexpr int kStartupTextSize = 10;

int startAndRun(std::unique_ptr<TGrundfenster>& mainWindow, const std::string& executablePath,
                const std::vector<std::string>& arguments) {
    try {
        InitializeModules(executablePath);
        platform::setApplicationName(DrawingState.ProgramName);
        StartProgram(mainWindow);
    } catch (...) {
        platform::showError(platform::messageOf(std::current_exception()));
        platform::runEndSteps();
        return 1;
    }
    ApplyCommandLine(arguments);
    return RunMessageLoop(*mainWindow);
}

} // namespace

void InitializeModules(const std::string& executablePath) {
    KernelInitialize(executablePath);
    platform::registerEndStep(KernelFinalize);
    FensterInitialize(executablePath);
    platform::registerEndStep(FensterFinalize);
}

void StartProgram(std::unique_ptr<TGrundfenster>& mainWindow) {
    // Before the window is made: its creation enables "Information" only for a text.
    DrawingState.InfoText = kInformationText;
    ResetEvaluation();
    mainWindow = std::make_unique<TGrundfenster>();
    Grundfenster = mainWindow.get();
    EingabeDialog = new TEingabeDialog(mainWindow.get());
    InstallOpenSpectraCommand(*mainWindow);
    mainWindow->GrafikinBitmapClick();
    ClearScreen();
    ShowTextFile(TextFileName, kStartupTextSize);
    DrawingState.StartProc = StartEvaluation;
    DrawingState.TimerProc = TrackMouse;
}

int RunMessageLoop(TGrundfenster& mainWindow) {
    mainWindow.showMaximized();
    const int exitCode = platform::runMessageLoop();
    platform::runEndSteps();
    return exitCode;
}

void ApplyCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.size() == 2) {
        // Files that cannot be used are shown as an error; the program starts without a choice.
        platform::runHandler([&] { ChooseSpectraFromCommandLine(arguments[0], arguments[1]); });
    }
}

int StartAndRunProgram(const std::string& executablePath,
                       const std::vector<std::string>& arguments) {
    std::unique_ptr<TGrundfenster> mainWindow;
    const int exitCode = startAndRun(mainWindow, executablePath, arguments);
    // The dialog goes with the main window, which owns it.
    EingabeDialog = nullptr;
    return exitCode;
}

int RunProgram(int argc, char** argv, const std::string& executablePath) {
    const platform::Application application(argc, argv);
    platform::installGermanKeyNames();
    // The application object has taken Qt's own options out of argv.
    return StartAndRunProgram(executablePath, std::vector<std::string>(argv + 1, argv + argc));
}
