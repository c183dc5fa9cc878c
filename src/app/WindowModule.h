#pragma once

#include <string>

struct CommandLine;

// The window and the readers that need Qt or CFITSIO live in a module of their own, which the
// executable loads only for a call that needs them; --help, --version, a faulty call and the
// evaluation of PIC files run without Qt.

// The module's file: beside the executable in the build tree; installed, in the package's
// folder in the library folder (../lib/spektrum/, on Debian ../lib/x86_64-linux-gnu/spektrum/).
inline constexpr const char* kWindowModuleFile = "spektrum-fenster.so";

// The module's one entry, which does what RunProgram does.
inline constexpr const char* kWindowModuleEntry = "SpektrumFensterMain";
using WindowModuleEntry = int (*)(int argc, char** argv, const char* executablePath);

// Whether the call needs the module: the window, or the evaluation of a file of another format
// than PIC.
bool NeedsWindowModule(const CommandLine& commandLine);

// Where the executable at `executablePath` finds its module: beside it when the module is
// there, otherwise in the installed module folder beside the executable's folder. Never a
// folder that the working folder or the environment chooses.
std::string WindowModulePath(const std::string& executablePath);

// Loads the module and runs the program in it; returns its exit code. A module that cannot be
// loaded, or lacks its entry, is told in one German line on standard error, with exit code 1.
int RunWindowModule(int argc, char** argv, const std::string& executablePath);
