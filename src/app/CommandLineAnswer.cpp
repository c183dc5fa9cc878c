#include "CommandLineAnswer.h"

#include "CommandLineEvaluation.h"

#include <cstdio>

// Answered with the C library: a stream would set up the C++ library's locale (about 0.1 ms) in
// every call of the executable.
std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine, formats::ImageOpener open) {
    switch (commandLine.request) {
    case CommandLine::Request::ShowHelp:
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    case CommandLine::Request::ShowVersion:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case CommandLine::Request::Evaluate:
        return RunCommandLineEvaluation(commandLine.spectra, stdout, stderr, open);
    case CommandLine::Request::Fault:
        std::fputs(("spektrum: " + commandLine.fault + '\n').c_str(), stderr);
        // A script that evaluates gets its one line; a person also the way to the help.
        if (!commandLine.evaluation) {
            std::fputs(UsageHint().c_str(), stderr);
        }
        return kUsageExitCode;
    case CommandLine::Request::RunWindow:
        break;
    }
    return std::nullopt;
}
