#include "ProgramStart.h"
#include "WindowModule.h"

// The name the executable looks up; it must stay kWindowModuleEntry.
extern "C" __attribute__((visibility("default"))) int
SpektrumFensterMain(int argc, char** argv, const char* executablePath) {
    return RunProgram(argc, argv, executablePath);
}
