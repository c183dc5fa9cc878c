#pragma once

#include <string>
#include <vector>

// What the command line asks of the program. It is read before any window system is touched,
// so that --help, --version and a faulty call end without a display.
struct CommandLine {
    enum class Request {
        RunWindow,   // the main window, in `folder` when it is set
        ShowHelp,    // print HelpText() and end
        ShowVersion, // print VersionText() and end
        Evaluate,    // the automatic evaluation of `spectra` without a window
        Fault,       // print `fault` and the short usage, end with kUsageExitCode
    };

    Request request = Request::RunWindow;
    // The working folder to start in; empty for the folder the program was started in.
    std::string folder;
    // For Request::Evaluate: nothing, a folder, or the east and the west spectrum (at most two;
    // RunCommandLineEvaluation refuses more).
    std::vector<std::string> spectra;
    // The call asked for the evaluation (also when it is faulty).
    bool evaluation = false;
    // `spektrum OST WEST`: the east-limb and west-limb images chosen at start; both empty
    // otherwise.
    std::string eastImage;
    std::string westImage;
    // A German message naming what was wrong, for Request::Fault.
    std::string fault;
};

// The exit code of a call the program does not understand (as getopt-based tools use).
inline constexpr int kUsageExitCode = 2;

// Reads `arguments` (argv without the program name). Qt's own single-dash options (such as
// "-platform offscreen" or "-style fusion") are left for Qt and not read as a folder; any
// other option is a fault. After "--" every argument is an operand. With kEvaluateOption the
// operands are the spectra to evaluate.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// German texts for standard output, each ending in a line break.
std::string HelpText();
std::string VersionText();
// The one line that points from a faulty call to --help.
std::string UsageHint();
