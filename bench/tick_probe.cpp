/*
 * Counts events as they pass an event filter and prints the totals when SIGUSR1 arrives.
 * eventFilter notes when a mouse movement comes in, and the next timer tick turns that into a
 * delay. The constructor installs writeCounts as the signal's handler, which reads the counters
 * that eventFilter adds to.
 */
#include "tick_probe.h"

#include "ui/Fenster.h"
#include "ui/Grundfenster.h"
#include "ui/ImageControl.h"

#include <QEvent>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <unistd.h>

namespace {

// Atomic because the handler can interrupt eventFilter at any point. Relaxed order is enough for
// separate counts, so a printed line may hold a move whose delay is not in the total yet.
std::atomic<std::uint64_t> ticks{0};
std::atomic<std::uint64_t> moves{0};
std::atomic<std::uint64_t> repaints{0};
std::atomic<std::uint64_t> paintedWidgets{0};
std::atomic<std::uint64_t> maxDelayNs{0};
std::atomic<std::uint64_t> totalDelayNs{0};
// 0 while no movement waits for a tick. Not atomic, as only eventFilter touches it.
std::uint64_t moveWaitingSinceNs = 0;

std::uint64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

// Only async-signal-safe calls from here on.
char* appendNumber(char* at, std::uint64_t value) {
    char digits[24];
    int count = 0;
    // Digits come out lowest first and are copied back in reverse: 120 is stored as 0, 2, 1.
    // Testing at the end lets 0 still yield one digit.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        *at++ = digits[--count];
    }
    return at;
}

char* appendText(char* at, const char* text) {
    while (*text != '\0') {
        *at++ = *text++;
    }
    return at;
}

void writeCounts(int) {
    char line[160];
    char* at = appendText(line, "ticks ");
    at = appendNumber(at, ticks.load(std::memory_order_relaxed));
    at = appendText(at, " moves ");
    at = appendNumber(at, moves.load(std::memory_order_relaxed));
    at = appendText(at, " repaints ");
    at = appendNumber(at, repaints.load(std::memory_order_relaxed));
    at = appendText(at, " painted_widgets ");
    at = appendNumber(at, paintedWidgets.load(std::memory_order_relaxed));
    at = appendText(at, " max_delay_us ");
    at = appendNumber(at, maxDelayNs.load(std::memory_order_relaxed) / 1000);
    at = appendText(at, " total_delay_us ");
    at = appendNumber(at, totalDelayNs.load(std::memory_order_relaxed) / 1000);
    *at++ = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, at - line);
}

} // namespace

TickProbe::TickProbe(QObject* parent) : QObject(parent) {
    struct sigaction action {};
    action.sa_handler = writeCounts;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
}

bool TickProbe::eventFilter(QObject* watched, QEvent* event) {
    if (Grundfenster == nullptr) {
        return false;
    }
    if (event->type() == QEvent::Timer && watched == Grundfenster->Timer) {
        ticks.fetch_add(1, std::memory_order_relaxed);
        if (moveWaitingSinceNs != 0) {
            // A movement at 5,000,000 ns and a tick at 5,800,000 ns give 800,000 ns, printed as
            // 800 us.
            const std::uint64_t delay = monotonicNs() - moveWaitingSinceNs;
            moveWaitingSinceNs = 0;
            moves.fetch_add(1, std::memory_order_relaxed);
            totalDelayNs.fetch_add(delay, std::memory_order_relaxed);
            if (delay > maxDelayNs.load(std::memory_order_relaxed)) {
                maxDelayNs.store(delay, std::memory_order_relaxed);
            }
        }
    } else if (event->type() == QEvent::UpdateRequest && watched == Grundfenster) {
        repaints.fetch_add(1, std::memory_order_relaxed);
    } else if (event->type() == QEvent::Paint) {
        paintedWidgets.fetch_add(1, std::memory_order_relaxed);
    } else if (event->type() == QEvent::MouseMove && moveWaitingSinceNs == 0 &&
               (watched == Grundfenster->centralWidget() ||
                watched == static_cast<QObject*>(Grundfenster->GrafikBMP))) {
        // Further movements before the tick leave this time alone, so the delay runs from the
        // first of them and they count as one move.
        moveWaitingSinceNs = monotonicNs();
    }
    // The probe only watches: false lets the event go on to its receiver.
    return false;
}
