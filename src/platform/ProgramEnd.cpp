#include "ProgramEnd.h"

#include "Application.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::vector<std::function<void()>>& endSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

// The end steps have run by then; static destructors must not run under a live event loop.
// The application object goes first, as it does when the message loop ends, so that a copied
// picture outlives the program.
void exitAtOnce(int exitCode) {
    Application::closeBeforeImmediateExit();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

std::function<void(int)>& programExit() {
    static std::function<void(int)> exit = exitAtOnce;
    return exit;
}

std::function<bool()>& endQuestion() {
    static std::function<bool()> question;
    return question;
}

} // namespace

void registerEndStep(std::function<void()> step) {
    endSteps().push_back(std::move(step));
}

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
    programExit() = exit ? std::move(exit) : exitAtOnce;
}

void setEndQuestion(std::function<bool()> question) {
    endQuestion() = std::move(question);
}

bool userMayEnd() {
    return !endQuestion() || endQuestion()();
}

} // namespace platform
