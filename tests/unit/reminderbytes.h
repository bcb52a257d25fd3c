#pragma once

// Small helpers for tests that lay reminder files down as raw bytes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Bytes 0x80 to 0xFF of code page 1251 as characters, as the code page's chart shows them;
// spelt out here apart from the program's table, so a fault there cannot hide itself in the
// expected bytes.
inline const QString &Cp1251UpperHalfChart()
{
    static const QString chart = QString::fromUtf16(
        u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\u0098™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
        u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    return chart;
}

// Code page 1251 through the chart; test texts hold only characters it has.
inline QByteArray Cp1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const qsizetype upper = Cp1251UpperHalfChart().indexOf(c);
        bytes += c.unicode() < 0x80 ? char(c.unicode()) : upper < 0 ? '?' : char(0x80 + upper);
    }
    return bytes;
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
