#include "CommandLine.h"
#include "CommandLineAnswer.h"
#include "WindowModule.h"

#include "formats/ImageFormat.h"
#include "platform/ExecutablePath.h"
#include "platform/StandardDescriptors.h"

// What needs neither a window nor a reader beyond PIC is answered here, without Qt; the rest
// by the window module.
int main(int argc, char** argv) {
    platform::occupyClosedStandardDescriptors();
    const CommandLine commandLine = ParseCommandLine({argv + 1, argv + argc});
    if (!NeedsWindowModule(commandLine)) {
        return AnswerWithoutWindow(commandLine, formats::OpenPicImage).value_or(1);
    }
    return RunWindowModule(argc, argv, platform::executablePath());
}
