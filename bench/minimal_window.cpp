// The least a Qt Widgets program of ours does before its first frame: a maximised main window
// with one line of text. Prints the monotonic time of that first frame, like
// `spektrum-probe first-paint`, and ends.

#include "first_paint_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    auto* text = new QLabel(QStringLiteral("spektrum"), &window);
    window.setCentralWidget(text);
    application.installEventFilter(new FirstPaintProbe(
        [text](QObject* watched) { return watched == static_cast<QObject*>(text); }, &application));
    window.showMaximized();
    return QApplication::exec();
}
