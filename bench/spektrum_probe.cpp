// The program itself, started exactly as build/spektrum starts (same executable path, so the
// same start-up text), with one probe watching its events:
//   spektrum-probe first-paint   prints the monotonic time of the first painted frame of the
//                                drawing with the start-up text, and ends
//   spektrum-probe ticks         counts timer ticks; kill -USR1 prints the counts

#include "first_paint_probe.h"
#include "tick_probe.h"

#include "app/ProgramStart.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

enum class Probe { FirstPaint, Ticks };
Probe probe = Probe::Ticks;

void installProbe() {
    QCoreApplication* application = QCoreApplication::instance();
    if (probe == Probe::FirstPaint) {
        application->installEventFilter(new FirstPaintProbe(
            [](QObject* watched) {
                return Grundfenster != nullptr &&
                       watched == static_cast<QObject*>(Grundfenster->GrafikBMP);
            },
            application));
    } else {
        application->installEventFilter(new TickProbe(application));
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)

int main(int argc, char** argv) {
    if (argc < 2 ||
        (std::strcmp(argv[1], "first-paint") != 0 && std::strcmp(argv[1], "ticks") != 0)) {
        std::fprintf(stderr, "usage: %s first-paint|ticks\n", argv[0]);
        return 2;
    }
    probe = std::strcmp(argv[1], "first-paint") == 0 ? Probe::FirstPaint : Probe::Ticks;
    argv[1] = argv[0];
    return RunProgram(argc - 1, argv + 1, SPEKTRUM_EXECUTABLE);
}
