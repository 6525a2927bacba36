/*
 * Carries a signal from its handler into the Qt event loop through a socket pair. The handler
 * writes the signal number as one byte, the notifier wakes onReadable, and that emits
 * signalReceived before asking the application to quit. The descriptors are file-level globals
 * because a plain signal handler gets no object pointer.
 */
#include "platform/UnixSignalQuitter.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
UnixSignalQuitter *g_instance = nullptr;

void handleSignal(int signalNumber)
{
    // SIGTERM, 15 on Linux, travels as the byte 15 and is emitted as 15. Only write() is called
    // here, since it is async-signal-safe.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}
} // namespace

UnixSignalQuitter::UnixSignalQuitter(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalQuitter::onReadable);
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

UnixSignalQuitter::~UnixSignalQuitter()
{
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    // Still -1 when the socket pair could not be made.
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
    if (g_instance == this)
        g_instance = nullptr;
}

UnixSignalQuitter *UnixSignalQuitter::install(QObject *parent)
{
    if (!g_instance)
        g_instance = new UnixSignalQuitter(parent);
    return g_instance;
}

void UnixSignalQuitter::onReadable()
{
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return;
    Q_EMIT signalReceived(byte);
    QCoreApplication::quit();
}
