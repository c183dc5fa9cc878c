#include "ProgramStart.h"

#include "AutomaticEvaluationCommand.h"
#include "Calibration.h"
#include "ChosenSpectra.h"
#include "CommandLine.h"
#include "CommandLineAnswer.h"
#include "Evaluation.h"
#include "MeasurementCommands.h"
#include "OpenSpectraCommand.h"
#include "SampleDataOffer.h"
#include "Version.h"

#include "formats/OpenImage.h"
#include "kernel/DrawingState.h"
#include "platform/Application.h"
#include "platform/BlankPictures.h"
#include "platform/EndRequests.h"
#include "platform/ErrorDisplay.h"
#include "platform/FontSetUpAhead.h"
#include "platform/ProgramEnd.h"
#include "ui/EingabeDialog.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/StartupText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

const char* const kInformationText =
    "Wellenl\u00E4ngenmessung im Sonnenspektrum & (Ausgabe f\u00FCr den Unterricht) & & "
    "Projekt spektrum, Projektgruppe freie Lehrsoftware & "
    "Version " SPEKTRUM_VERSION " vom " SPEKTRUM_RELEASE_DATE;

namespace {

constexpr int kStartupTextSize = 10;

int startAndRun(std::unique_ptr<TGrundfenster>& mainWindow, const std::string& executablePath,
                const CommandLine& commandLine) {
    try {
        InitializeModules(executablePath);
        platform::setApplicationName(DrawingState.ProgramName);
        StartProgram(mainWindow);
    } catch (...) {
        platform::showError(platform::messageOf(std::current_exception()));
        platform::runEndSteps();
        return 1;
    }
    if (!commandLine.eastImage.empty()) {
        // Files that cannot be used are shown as an error; the program starts without a choice.
        platform::runHandler(
            [&] { ChooseSpectraFromCommandLine(commandLine.eastImage, commandLine.westImage); });
    }
    return RunMessageLoop(*mainWindow, executablePath);
}

// Answers a call that needs no window; returns the exit code, or nothing when the window
// is to be started (in the folder asked for, which is then the working folder).
std::optional<int> answerWithoutWindow(const CommandLine& commandLine) {
    if (const std::optional<int> exitCode = AnswerWithoutWindow(commandLine, formats::OpenImage)) {
        return exitCode;
    }
    if (!commandLine.folder.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(commandLine.folder, error)) {
            if (std::filesystem::exists(commandLine.folder, error)) {
                std::cerr << "spektrum: \u201E" << commandLine.folder << "\u201C ist kein Ordner\n";
            } else {
                std::cerr << "spektrum: Ordner \u201E" << commandLine.folder
                          << "\u201C nicht gefunden\n";
            }
            return 1;
        }
        std::filesystem::current_path(commandLine.folder, error);
        if (error) {
            std::cerr << "spektrum: kein Zugang zum Ordner \u201E" << commandLine.folder
                      << "\u201C\n";
            return 1;
        }
    }
    return std::nullopt;
}

// Without a display Qt would end the program with an abort and a page of English; a person
// who started it over a plain terminal gets one German line. A platform chosen by the user
// (QT_QPA_PLATFORM, -platform) is Qt's to judge.
bool noDisplayToOpen(int argc, char** argv) {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) {
        return false;
    }
    return std::none_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "-platform") == 0;
    });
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
    // Bitmap mode's two screen-sized pictures, made white while the window is built.
    platform::prepareScreenSizedPictures(2);
    mainWindow = std::make_unique<TGrundfenster>();
    Grundfenster = mainWindow.get();
    EingabeDialog = new TEingabeDialog(mainWindow.get());
    Messung = new TMessung(*mainWindow);
    new TAutomatischeAuswertung(*mainWindow, *Messung);
    InstallOpenSpectraCommand(*mainWindow);
    mainWindow->GrafikinBitmapClick();
    // Bitmap mode's pictures are made: what it did not take (a picture of a large screen may
    // take longer to make than the window) would be kept unused to the end.
    platform::releaseBlankPictures();
    ClearScreen();
    ShowTextFile(TextFileName, kStartupTextSize);
    DrawingState.StartProc = StartEvaluation;
    DrawingState.TimerProc = TrackMouse;
}

int RunMessageLoop(TGrundfenster& mainWindow, const std::string& executablePath) {
    mainWindow.showMaximized();
    // Over the shown window, before the loop: the start-up text stays on screen behind it.
    // Images chosen on the command line need no sample data.
    if (!ChosenSpectra) {
        OfferSampleData(&mainWindow, executablePath);
    }
    const int exitCode = platform::runMessageLoop();
    platform::runEndSteps();
    return exitCode;
}

int StartAndRunProgram(const std::string& executablePath, const CommandLine& commandLine) {
    std::unique_ptr<TGrundfenster> mainWindow;
    const int exitCode = startAndRun(mainWindow, executablePath, commandLine);
    // The dialog and the measurement menu go with the main window, which owns them.
    EingabeDialog = nullptr;
    Messung = nullptr;
    return exitCode;
}

int RunProgram(int argc, char** argv, const std::string& executablePath) {
    // Decided before the application object, which needs a display.
    const CommandLine commandLine = ParseCommandLine({argv + 1, argv + argc});
    if (const auto exitCode = answerWithoutWindow(commandLine)) {
        return *exitCode;
    }
    if (noDisplayToOpen(argc, argv)) {
        std::cerr << "spektrum: Keine grafische Anzeige (DISPLAY ist nicht gesetzt); ohne Fenster "
                     "gehen nur --auswerten, --help und --version.\n";
        return 1;
    }
    // Set up while the application object connects to the display.
    const platform::FontSetUpAhead fontSetUp;
    const platform::Application application(argc, argv);
    // Ended from outside, the program leaves as by "Ende" without asking, or at once before its
    // window is made.
    platform::endOnTerminationSignals([] {
        if (Grundfenster != nullptr) {
            Grundfenster->EndAtOnce();
        } else {
            platform::endProgram(0);
        }
    });
    platform::installGermanKeyNames();
    platform::setDesktopIdentity(SPEKTRUM_DESKTOP_ID);
    return StartAndRunProgram(executablePath, commandLine);
}
