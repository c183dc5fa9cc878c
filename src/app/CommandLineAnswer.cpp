#include "CommandLineAnswer.h"

#include "CommandLineEvaluation.h"

#include <iostream>

std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine, formats::ImageOpener open) {
    switch (commandLine.request) {
    case CommandLine::Request::ShowHelp:
        std::cout << HelpText();
        return 0;
    case CommandLine::Request::ShowVersion:
        std::cout << VersionText();
        return 0;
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
