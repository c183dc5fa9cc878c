#pragma once

#include <QObject>

// Counts the ticks of the main window's timer (Grundfenster->Timer) and measures how long
// after a mouse movement over the drawing area the next tick begins. On SIGUSR1 it writes one
// line to standard output:
//   ticks N moves M repaints R painted_widgets P max_delay_us D total_delay_us T
// where M counts the movements that a tick followed, R the main window's repaints (update
// requests) and P the paint events of all its widgets. The counting costs a few instructions per
// event; the signal is handled without touching the event loop.
class TickProbe : public QObject {
    Q_OBJECT

  public:
    explicit TickProbe(QObject* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
