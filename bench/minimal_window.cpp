// The least a Qt Widgets program of ours does: a maximised main window with one line of text.
// It stays open until it is ended; measurements read its pixels from outside.
//   minimal_window            nothing else: the baseline of start-up
//   minimal_window ticking    with an empty 1 ms timer, the cost that a program with such a
//                             timer has while idle and while the pointer moves

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv) {
    const bool ticking = argc > 1 && std::strcmp(argv[1], "ticking") == 0;
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("spektrum"), &window));
    QTimer timer;
    if (ticking) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [] {});
        timer.start();
    }
    window.showMaximized();
    return QApplication::exec();
}
