#pragma once

// Small helpers for tests that lay reminder files down as raw bytes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

// Code page 1251 through Qt's own converter, kept apart from the program's encoder so a
// fault there cannot hide itself in the expected bytes.
inline QByteArray Cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// Lines joined with CR LF after each, as the program writes them.
inline QByteArray CrLfLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Cp1251(line) + "\r\n";
    return bytes;
}

inline bool WriteRaw(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A reminder with the given date and time lines (rule line and, where it takes one, the
// value line) and everything else in the written layout's order.
inline QByteArray ReminderBytes(const QStringList &dateLines, const QStringList &timeLines,
                                const QString &select = QStringLiteral("ok"))
{
    QStringList lines{QStringLiteral("[date]")};
    lines << dateLines << QStringLiteral("[time]") << timeLines;
    lines << QStringLiteral("[select]") << select << QStringLiteral("[msg]") << QString()
          << QStringLiteral("[win_msg]") << QStringLiteral("true") << QStringLiteral("[sound]")
          << QStringLiteral("off") << QStringLiteral("[hide_win]") << QStringLiteral("false")
          << QStringLiteral("[off_comp]") << QStringLiteral("false") << QStringLiteral("[end]");
    return CrLfLines(lines);
}
