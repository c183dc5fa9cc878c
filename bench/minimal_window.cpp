// The least a Qt Widgets program of ours does: a maximised main window with one line of text.
//   minimal_window            prints the monotonic time of its first frame, like
//                             `spektrum-probe first-paint`, and ends
//   minimal_window ticking    keeps running with an empty 1 ms timer, the cost that an idle
//                             program with such a timer has

#include "first_paint_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv) {
    const bool ticking = argc > 1 && std::strcmp(argv[1], "ticking") == 0;
    QApplication application(argc, argv);
    QMainWindow window;
    auto* text = new QLabel(QStringLiteral("spektrum"), &window);
    window.setCentralWidget(text);
    QTimer timer;
    if (ticking) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [] {});
        timer.start();
    } else {
        application.installEventFilter(new FirstPaintProbe(
            [text](QObject* watched) { return watched == static_cast<QObject*>(text); },
            &application));
    }
    window.showMaximized();
    return QApplication::exec();
}
