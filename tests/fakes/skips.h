#pragma once

// The two kinds of skipped test, told apart by how the reason QtTest prints begins.
//
// SKIP_UNLESS_CAPABLE(why): the test applies here, but this machine lacks what it needs
// (mounting a file system, ptrace, a time zone, a converter, permission checks for this user).
// A skipped test has not passed: where KLOKKAVARD_REQUIRE_ALL=1 is set, as tools/test.sh does,
// the test fails instead, with the same reason.
//
// SKIP_ON_THIS_SYSTEM(why): the test does not apply to this operating system (a link on
// Windows is a shortcut file); it always skips.

#include <QByteArray>
#include <QString>
#include <QtTest>

namespace Skips {

inline constexpr char kMissingCapability[] = "missing capability: ";
inline constexpr char kNotOnThisSystem[] = "not on this system: ";

inline bool RequireAll()
{
    return qEnvironmentVariableIntValue("KLOKKAVARD_REQUIRE_ALL") != 0;
}

inline QByteArray Reason(const char *kind, const QString &why)
{
    return QByteArray(kind) + why.toUtf8();
}

inline QByteArray Reason(const char *kind, const char *why)
{
    return QByteArray(kind) + why;
}

} // namespace Skips

#define SKIP_UNLESS_CAPABLE(why)                                                                   \
    do {                                                                                           \
        const QByteArray skipReason_ = Skips::Reason(Skips::kMissingCapability, why);              \
        if (Skips::RequireAll())                                                                   \
            QFAIL(skipReason_.constData());                                                        \
        QSKIP(skipReason_.constData());                                                            \
    } while (false)

#define SKIP_ON_THIS_SYSTEM(why) QSKIP(Skips::Reason(Skips::kNotOnThisSystem, why).constData())

// What a capable Linux machine has and Windows has not at all (POSIX permission checks, a zone
// set through TZ, Qt's own converters, which the Windows Qt is built without): on Windows the
// test does not apply; elsewhere the machine lacks it.
#ifdef Q_OS_WIN
#define SKIP_UNLESS_CAPABLE_OR_WINDOWS(why) SKIP_ON_THIS_SYSTEM(why)
#else
#define SKIP_UNLESS_CAPABLE_OR_WINDOWS(why) SKIP_UNLESS_CAPABLE(why)
#endif
