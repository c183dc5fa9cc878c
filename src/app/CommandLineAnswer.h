#pragma once

#include "CommandLine.h"

#include "formats/ImageFormat.h"

#include <optional>

// Answers a call that needs no window on standard output and standard error: the help, the
// version, a faulty call, and the evaluation, whose chosen images `open` opens. Returns the
// exit code, or nothing for Request::RunWindow.
std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine, formats::ImageOpener open);
