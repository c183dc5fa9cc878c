#include "CommandLine.h"
#include "CommandLineAnswer.h"
#include "CommandLineEvaluation.h"
#include "WindowModule.h"

#include "formats/ImageFormat.h"
#include "platform/ExecutablePath.h"

namespace {

bool needsWindowModule(const CommandLine& commandLine) {
    switch (commandLine.request) {
    case CommandLine::Request::RunWindow:
        return true;
    case CommandLine::Request::Evaluate:
        return NeedsEveryImageReader(commandLine.spectra);
    case CommandLine::Request::ShowHelp:
    case CommandLine::Request::ShowVersion:
    case CommandLine::Request::Fault:
        break;
    }
    return false;
}

} // namespace

// What needs neither a window nor a reader beyond PIC is answered here, without Qt; the rest
// by the window module.
int main(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine({argv + 1, argv + argc});
    if (!needsWindowModule(commandLine)) {
        return AnswerWithoutWindow(commandLine, formats::OpenPicImage).value_or(1);
    }
    return RunWindowModule(argc, argv, platform::executablePath());
}
