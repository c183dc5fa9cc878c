#pragma once

#include "CommandLine.h"

#include <memory>
#include <string>
#include <vector>

class TGrundfenster;

// The information text shown by "Information": five fields separated by " & ", the third
// one empty.
extern const char* const kInformationText;

// The modules' starts in their order (drawing kernel, then window module), each registering
// its end step.
void InitializeModules(const std::string& executablePath);

// The start-up up to the message loop: the information text, the evaluation reset, the main
// window (kept in `mainWindow`, and in Grundfenster) with the input dialog it owns, bitmap mode,
// a cleared drawing, the start-up text and the two hooks. Raises what a step raises;
// `mainWindow` then holds whatever was made.
void StartProgram(std::unique_ptr<TGrundfenster>& mainWindow);

// Shows the main window maximised, offers the installed sample data when the working folder
// holds no spectra, and runs the message loop until the window is closed, then runs the end
// steps. Returns the loop's exit code.
int RunMessageLoop(TGrundfenster& mainWindow, const std::string& executablePath);

// Everything after the application object: module starts, start-up, the two images a command
// line names (chosen as whole images; ones that cannot be used are shown as an error) and the
// message loop. An error during start-up is shown, the end steps run and the result is 1.
int StartAndRunProgram(const std::string& executablePath, const CommandLine& commandLine = {});

// The whole program for the executable at `executablePath`: the command line first (--help,
// --version and a faulty call end there, before anything needs a display; a folder named
// becomes the working folder), then the application object and the start. Returns the
// process's exit code.
int RunProgram(int argc, char** argv, const std::string& executablePath);
