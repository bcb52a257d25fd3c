#include "platform/quitsignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The writing end of the pipe the handler wakes the event loop through: a handler reaches
// nothing but what is static.
int g_wake = -1;

void OnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wake, &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    int pipe[2];
    if (g_wake != -1 || ::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_wake = pipe[1];
    auto *notifier = new QSocketNotifier(pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        char bytes[16];
        while (::read(int(notifier->socket()), bytes, sizeof bytes) > 0) {
        }
        emit quitRequested();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes with the first signal: a second one ends the program as it always did.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : kSignals) {
        struct sigaction before = {};
        // A signal the program was started to ignore (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    auto *notifier = findChild<QSocketNotifier *>();
    if (!notifier)
        return;
    for (int signal : kSignals) {
        struct sigaction now = {};
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == OnSignal)
            std::signal(signal, SIG_DFL);
    }
    ::close(g_wake);
    g_wake = -1;
    ::close(int(notifier->socket()));
}
