#pragma once

#include <QObject>

#include <functional>

// Watches the application's events for the first paint of a widget that `isTarget` picks.
// When that paint and the flush of its frame are done, prints the CLOCK_MONOTONIC time in
// nanoseconds on standard output and ends the process at once, with code 0.
class FirstPaintProbe : public QObject {
    Q_OBJECT

  public:
    explicit FirstPaintProbe(std::function<bool(QObject*)> isTarget, QObject* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<bool(QObject*)> isTarget_;
    bool seen_ = false;
};
