#pragma once

#include <functional>

namespace platform {

// The modules' end steps run in the reverse order of registration, once, however the program
// ends.
void registerEndStep(std::function<void()> step);
void runEndSteps();

// Ends the program at once, without returning to any event loop: runs the end steps, then
// exits with the code. Tests replace the exit so that they can watch it happen.
void endProgram(int exitCode);
void setProgramExit(std::function<void(int exitCode)> exit);

// Asked before the user's own ways out (the menu, the window frame), never before an end from
// outside: false keeps the program running. Without a question set, the answer is true.
void setEndQuestion(std::function<bool()> question);
bool userMayEnd();

} // namespace platform
