/*
 * Forwards SIGTERM and SIGINT through a socket pair: the handler writes one byte, a socket
 * notifier wakes the event loop, and Drain empties the socket and emits Received.
 */
#include "app/TerminationSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vy {

namespace {
// The write end is all the signal handler touches: write() is async-signal-safe.
int gSignalPipe[2] = { -1, -1 };

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}
} // namespace

TerminationSignal::TerminationSignal(QObject* parent)
    : QObject(parent)
{
    // The socket pair is shared: only the first instance installs the handlers, and a later one
    // keeps no notifier, so its destructor leaves them alone.
    if (gSignalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0) {
        gSignalPipe[0] = gSignalPipe[1] = -1;
        return;
    }
    mNotifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &TerminationSignal::Drain);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignal::~TerminationSignal()
{
    if (!mNotifier)
        return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete mNotifier;
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

void TerminationSignal::Drain()
{
    char buffer[16];
    // The socket is non-blocking, so reading stops once it is empty; several signals before a
    // drain give one Received.
    while (::read(gSignalPipe[0], buffer, sizeof buffer) > 0) { }
    emit Received();
}

} // namespace vy
