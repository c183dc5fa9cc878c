#include "ProgramStart.h"

#include "platform/ExecutablePath.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv, platform::executablePath());
}
