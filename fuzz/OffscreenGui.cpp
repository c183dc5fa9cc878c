#include "OffscreenGui.h"

#include <QGuiApplication>

namespace {

// Qt's decoders report every broken picture on stderr; millions of inputs would drown the
// fuzzer's own report, and writing them costs more than decoding.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void startOffscreenGui() {
    qInstallMessageHandler(dropMessage);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to these for the life of the application; libFuzzer's own options
    // are kept away from Qt's argument parsing.
    static int argc = 1;
    static char name[] = "spektrum-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}
