#include "platform/sessionbusprobe.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QList>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// The socket of the first "unix:" address with a path or an abstract name, as
// DBUS_SESSION_BUS_ADDRESS gives it, or the usual place where that is not set.
std::optional<sockaddr_un> BusSocket()
{
    sockaddr_un socket{};
    socket.sun_family = AF_UNIX;
    const auto fill = [&socket](const QByteArray &name,
                                bool abstract) -> std::optional<sockaddr_un> {
        const qsizetype offset = abstract ? 1 : 0; // an abstract name starts with a NUL
        if (name.isEmpty() || offset + name.size() >= qsizetype(sizeof(socket.sun_path)))
            return std::nullopt;
        std::memcpy(socket.sun_path + offset, name.constData(), size_t(name.size()));
        return socket;
    };
    const QByteArray addresses = qgetenv(kAddressVariable);
    if (addresses.isEmpty()) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        return runtime.isEmpty() ? std::nullopt : fill(runtime + "/bus", false);
    }
    for (const QByteArray &address : addresses.split(';')) {
        if (!address.startsWith("unix:"))
            continue;
        for (const QByteArray &pair : address.mid(5).split(',')) {
            const QByteArray value =
                QByteArray::fromPercentEncoding(pair.mid(pair.indexOf('=') + 1));
            if (pair.startsWith("path="))
                return fill(value, false);
            if (pair.startsWith("abstract="))
                return fill(value, true);
        }
    }
    return std::nullopt;
}

// The length of an address as connect() takes it: an abstract name counts only its bytes.
socklen_t AddressLength(const sockaddr_un &address)
{
    const size_t name = address.sun_path[0] != '\0' ? std::strlen(address.sun_path)
                                                    : 1 + std::strlen(address.sun_path + 1);
    return socklen_t(offsetof(sockaddr_un, sun_path) + name);
}

} // namespace

bool SessionBusAnswers(int waitMs)
{
    const std::optional<sockaddr_un> address = BusSocket();
    if (!address)
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    bool answers = true;
    // A daemon that no longer runs its loop still has its connections taken by the kernel, until
    // the queue is full.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&*address), AddressLength(*address)) !=
        0) {
        answers = errno != EAGAIN;
    } else {
        // The credentials byte and an authentication without a mechanism, which every daemon
        // answers at once with the mechanisms it offers.
        constexpr char kHello[] = "\0AUTH\r\n";
        if (::send(fd, kHello, sizeof kHello - 1, MSG_NOSIGNAL) == ssize_t(sizeof kHello - 1)) {
            pollfd reply{fd, POLLIN, 0};
            int ready;
            do
                ready = ::poll(&reply, 1, waitMs);
            while (ready < 0 && errno == EINTR);
            answers = ready != 0;
        }
    }
    ::close(fd);
    return answers;
}

void LeaveSessionBusAlone()
{
    const QByteArray address = qgetenv(kAddressVariable);
    // A bus that is not there: Qt gives up at once and keeps that connection for the run.
    qputenv(kAddressVariable, "unix:path=/nonexistent/klokkavard-no-bus");
    QDBusConnection::sessionBus();
    if (address.isNull())
        qunsetenv(kAddressVariable);
    else
        qputenv(kAddressVariable, address);
}
