#pragma once

#include <string>

// The information text shown by "Information": five fields separated by " & ".
extern const char* const kInformationText;

// Starts the whole program for the executable at `executablePath` and runs it until its main
// window is closed. Returns the process's exit code; an error during start-up is shown and
// gives a non-zero code.
int RunProgram(int argc, char** argv, const std::string& executablePath);
