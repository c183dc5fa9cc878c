#include "OffscreenGui.h"

#include <QGuiApplication>

void startOffscreenGui() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to these for the life of the application; libFuzzer's own options
    // are kept away from Qt's argument parsing.
    static int argc = 1;
    static char name[] = "spektrum-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}
