// The program itself, started exactly as build/spektrum starts (same executable path, so the
// same start-up text), with one probe watching its events: it counts the timer's ticks and the
// delay from a mouse movement over the drawing to the next tick; kill -USR1 prints the counts.

#include "tick_probe.h"

#include "app/ProgramStart.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

void installProbe() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new TickProbe(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "ticks") != 0) {
        std::fprintf(stderr, "usage: %s ticks\n", argv[0]);
        return 2;
    }
    argv[1] = argv[0];
    return RunProgram(argc - 1, argv + 1, SPEKTRUM_EXECUTABLE);
}
