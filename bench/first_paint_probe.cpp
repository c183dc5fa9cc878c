/*
 * Filters events until an object that the predicate picks gets its first paint, then lets a
 * zero-delay timer print the time and end the process. The constructor installs nothing: the
 * caller must install the probe as an event filter.
 */
#include "first_paint_probe.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void printTimeAndExit() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    // _Exit flushes no stdio buffers, so without this the line could be lost in a pipe.
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

FirstPaintProbe::FirstPaintProbe(std::function<bool(QObject*)> isTarget, QObject* parent)
    : QObject(parent), isTarget_(std::move(isTarget)) {}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    if (!seen_ && event->type() == QEvent::Paint && isTarget_(watched)) {
        seen_ = true;
        // Queued behind the paint, which the window then flushes to the screen.
        QTimer::singleShot(0, printTimeAndExit);
    }
    return false;
}
