#include "CommandLineAnswer.h"

#include "CommandLineEvaluation.h"

#include <cstdio>
#include <string>

namespace {

// A text for standard output; a full disk or a closed output is told, not taken as written.
int printed(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        std::fputs("spektrum: Die Ausgabe l\u00E4sst sich nicht schreiben.\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

// Answered with the C library: a stream would set up the C++ library's locale (about 0.1 ms) in
// every call of the executable.
std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine, formats::ImageOpener open) {
    switch (commandLine.request) {
    case CommandLine::Request::ShowHelp:
        return printed(HelpText());
    case CommandLine::Request::ShowVersion:
        return printed(VersionText());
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
