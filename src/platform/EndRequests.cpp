#include "EndRequests.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the signal handler, [1] read on the GUI thread.
int signalSockets[2] = {-1, -1};

extern "C" void noteEndSignal(int signalNumber) {
    const int savedErrno = errno;
    const char code = static_cast<char>(signalNumber);
    // A full socket already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &code, 1);
    errno = savedErrno;
}

void restoreDefaultDispositions() {
    for (const int signalNumber : kEndSignals) {
        std::signal(signalNumber, SIG_DFL);
    }
}

} // namespace

void endOnTerminationSignals(std::function<void()> end) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0) {
        return;
    }
    // Owned by the application object, and gone with it.
    auto* notifier =
        new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, end] {
        char code = 0;
        while (::read(signalSockets[1], &code, 1) == 1) {
        }
        notifier->setEnabled(false);
        restoreDefaultDispositions();
        end();
    });
    struct sigaction action {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kEndSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace platform
