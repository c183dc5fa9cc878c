#include "ProgramStart.h"

#include "kernel/DrawingState.h"
#include "platform/ErrorDisplay.h"
#include "platform/ProgramEnd.h"
#include "ui/EingabeDialog.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/StartupText.h"

#include <QApplication>

#include <exception>
#include <memory>

const char* const kInformationText =
    "Wellenl\u00E4ngenmessung im Sonnenspektrum & (Ausgabe f\u00FCr den Unterricht) & & "
    "Projekt spektrum, Projektgruppe freie Lehrsoftware & Version 1.0 vom 21.12.2026";

namespace {

constexpr int kStartupTextSize = 10;

void InitializeModules(const std::string& executablePath) {
    KernelInitialize(executablePath);
    platform::registerEndStep(KernelFinalize);
    FensterInitialize(executablePath);
    platform::registerEndStep(FensterFinalize);
}

} // namespace

int RunProgram(int argc, char** argv, const std::string& executablePath) {
    QApplication application(argc, argv);
    InitializeModules(executablePath);
    application.setApplicationName(QString::fromStdString(DrawingState.ProgramName));

    std::unique_ptr<TGrundfenster> mainWindow;
    std::unique_ptr<TEingabeDialog> inputDialog;
    try {
        DrawingState.InfoText = kInformationText;
        mainWindow = std::make_unique<TGrundfenster>();
        Grundfenster = mainWindow.get();
        inputDialog = std::make_unique<TEingabeDialog>(mainWindow.get());
        EingabeDialog = inputDialog.get();
        mainWindow->GrafikinBitmapClick();
        ClearScreen();
        ShowTextFile(TextFileName, kStartupTextSize);
    } catch (...) {
        platform::showError(platform::messageOf(std::current_exception()));
        platform::runEndSteps();
        return 1;
    }
    mainWindow->showMaximized();
    const int exitCode = QApplication::exec();
    platform::runEndSteps();
    return exitCode;
}
