/*
 * Carries SIGTERM from the signal handler into the Qt event loop through a pipe: onSigterm writes
 * a byte, the socket notifier on the read end wakes and calls the stored handler as ordinary code.
 */
#include "platform/shutdown.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int pipeFds[2] = {-1, -1};

// Only what a signal handler may do: one byte into the pipe.
extern "C" void onSigterm(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
}

struct Listener {
    std::function<void()> handler;
    QSocketNotifier* notifier = nullptr;
};

Listener& listener() {
    static Listener l;
    return l;
}

} // namespace

void onTerminationRequest(std::function<void()> handler) {
    Listener& l = listener();
    l.handler = std::move(handler);
    if (l.notifier) return;
    if (::pipe(pipeFds) != 0) return;
    for (int fd : pipeFds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    l.notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(l.notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        // Ends when the emptied non-blocking pipe gives an error; a blocking read would stall the
        // event loop here.
        while (::read(pipeFds[0], bytes, sizeof bytes) > 0) {
        }
        if (listener().handler) listener().handler();
    });
    // Installed last, so that the first signal finds the pipe open.
    struct sigaction sa {};
    sa.sa_handler = onSigterm;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
}

} // namespace platform
