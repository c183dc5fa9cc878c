#include "ProgramEnd.h"

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::vector<std::function<void()>>& endSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

std::function<void(int)>& programExit() {
    static std::function<void(int)> exit = [](int exitCode) { std::exit(exitCode); };
    return exit;
}

} // namespace

void registerEndStep(std::function<void()> step) { endSteps().push_back(std::move(step)); }

void runEndSteps() {
    auto& steps = endSteps();
    while (!steps.empty()) {
        const auto step = std::move(steps.back());
        steps.pop_back();
        step();
    }
}

void endProgram(int exitCode) {
    runEndSteps();
    programExit()(exitCode);
}

void setProgramExit(std::function<void(int)> exit) {
    programExit() = exit ? std::move(exit) : [](int exitCode) { std::exit(exitCode); };
}

} // namespace platform
