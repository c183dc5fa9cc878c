#include "CommandLineAnswer.h"

#include "CommandLineEvaluation.h"

#include <iostream>
#include <string>

namespace {

// A text for standard output; a full disk or a closed output is told, not taken as written.
int printed(const std::string& text) {
    std::cout << text << std::flush;
    if (!std::cout) {
        std::cerr << "spektrum: Die Ausgabe l\u00E4sst sich nicht schreiben.\n";
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine, formats::ImageOpener open) {
    switch (commandLine.request) {
    case CommandLine::Request::ShowHelp:
        return printed(HelpText());
    case CommandLine::Request::ShowVersion:
        return printed(VersionText());
    case CommandLine::Request::Evaluate:
        return RunCommandLineEvaluation(commandLine.spectra, std::cout, std::cerr, open);
    case CommandLine::Request::Fault:
        std::cerr << "spektrum: " << commandLine.fault << '\n';
        // A script that evaluates gets its one line; a person also the way to the help.
        if (!commandLine.evaluation) {
            std::cerr << UsageHint();
        }
        return kUsageExitCode;
    case CommandLine::Request::RunWindow:
        break;
    }
    return std::nullopt;
}
