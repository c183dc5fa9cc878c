#include "ProgramStart.h"

#include "AutomaticEvaluationCommand.h"
#include "Calibration.h"
#include "CommandLineEvaluation.h"
#include "Evaluation.h"
#include "MeasurementCommands.h"

#include "kernel/DrawingState.h"
#include "platform/Application.h"
#include "platform/ErrorDisplay.h"
#include "platform/ProgramEnd.h"
#include "ui/EingabeDialog.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/StartupText.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <vector>

const char* const kInformationText =
    "Wellenl\u00E4ngenmessung im Sonnenspektrum & (Ausgabe f\u00FCr den Unterricht) & & "
    "Projekt spektrum, Projektgruppe freie Lehrsoftware & Version 1.0 vom 21.12.2026";

namespace {

constexpr int kStartupTextSize = 10;

const char* const kUsage =
    "Aufruf: spektrum [--help | --auswerten [ORDNER | OST WEST]]\n"
    "Wellenl\u00E4ngenmessung im Sonnenspektrum: ohne Option das Fenster, das randlin1.pic\n"
    "(Ostrand), randlin2.pic (Westrand) und randlin.bmp aus dem aktuellen Ordner liest.\n"
    "\n"
    "  --help        diese Hilfe zeigen und beenden\n";

int startAndRun(std::unique_ptr<TGrundfenster>& mainWindow, const std::string& executablePath) {
    try {
        InitializeModules(executablePath);
        platform::setApplicationName(DrawingState.ProgramName);
        StartProgram(mainWindow);
    } catch (...) {
        platform::showError(platform::messageOf(std::current_exception()));
        platform::runEndSteps();
        return 1;
    }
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
    Messung = new TMessung(*mainWindow);
    new TAutomatischeAuswertung(*mainWindow, *Messung);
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

int StartAndRunProgram(const std::string& executablePath) {
    std::unique_ptr<TGrundfenster> mainWindow;
    const int exitCode = startAndRun(mainWindow, executablePath);
    // The dialog and the measurement menu go with the main window, which owns them.
    EingabeDialog = nullptr;
    Messung = nullptr;
    return exitCode;
}

int RunProgram(int argc, char** argv, const std::string& executablePath) {
    // Decided before the application object, which would need a display.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        std::cout << kUsage << CommandLineEvaluationHelp();
        return 0;
    }
    if (AsksForCommandLineEvaluation(arguments)) {
        return RunCommandLineEvaluation(arguments, std::cout, std::cerr);
    }
    const platform::Application application(argc, argv);
    platform::installGermanKeyNames();
    return StartAndRunProgram(executablePath);
}
