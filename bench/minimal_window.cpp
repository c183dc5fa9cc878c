// The least a Qt Widgets program of ours does: a maximised main window with one line of text.
// It stays open until it is ended; measurements read its pixels from outside.
//   minimal_window            nothing else: the baseline of start-up
//   minimal_window ticking    with an empty 1 ms timer, the cost that a program with such a
//                             timer has while idle and while the pointer moves
//   minimal_window following  the same, and a label at the bottom showing the pointer's column:
//                             what Qt costs to show a new text for every pointer movement

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include <cstring>

namespace {

// The window's text, which follows the pointer into a status label when one is given.
class PointerFollower : public QLabel {
  public:
    PointerFollower(QWidget* parent, QLabel* status)
        : QLabel(QStringLiteral("spektrum"), parent), status_(status) {
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMouseTracking(status_ != nullptr);
    }

  protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        status_->setText(QStringLiteral(" x = %1").arg(event->position().toPoint().x()));
    }

  private:
    QLabel* status_;
};

} // namespace

int main(int argc, char** argv) {
    const bool following = argc > 1 && std::strcmp(argv[1], "following") == 0;
    const bool ticking = following || (argc > 1 && std::strcmp(argv[1], "ticking") == 0);
    QApplication application(argc, argv);
    QMainWindow window;
    QLabel* status = nullptr;
    if (following) {
        status = new QLabel(&window);
        window.statusBar()->addWidget(status, 1);
    }
    window.setCentralWidget(new PointerFollower(&window, status));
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
