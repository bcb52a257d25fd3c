#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The reminder file: code page 1251 text, CR LF line ends, a banner, section words each
// followed by its value lines, "[end]", and a footer for human readers.

enum class Section
{
    Date,
    Time,
    Select,
    Msg,
    WinMsg,
    Sound,
    HideWin,
    OffComp
};

// One section as read. For "[date]" and "[time]" `line` is the rule line and `value` the
// value line that follows the rules taking one (null otherwise); for the other sections
// `line` is the value line. A "[msg]" line already has its "<br>" turned into CR LF.
struct SectionRead
{
    Section section;
    QString line;
    QString value;
};

struct ReminderRead
{
    QList<SectionRead> sections; // in file order
    bool complete = false;       // "[end]" was reached
};

// A reader takes at most this many steps; a step reads one line and, after a section word,
// that section's value lines.
inline constexpr int kMaxReadSteps = 101;

// A real reminder is a few hundred bytes; nothing beyond this is read, so a huge or endless
// file costs no more than this much.
inline constexpr qint64 kMaxReminderFileBytes = 1 << 20;

ReminderRead ReadReminder(QByteArrayView bytes);
// Empty when the file cannot be opened.
std::optional<ReminderRead> ReadReminderFile(const QString &path);

// What a writer puts into the sections. The value lines are written only after the rule
// lines that take one.
struct ReminderLines
{
    QString dateLine;
    QString dateValue;
    QString timeLine;
    QString timeValue;
    QString select;  // "ok" or "-"
    QString message; // may hold line breaks of any kind
    bool winMsg = false;
    QString sound; // "off" or a path
    bool hideWin = false;
    bool offComp = false;
};

QString MessageToLine(const QString &message);
QString MessageFromLine(const QString &line);

QByteArray ComposeReminderFile(const ReminderLines &lines, const QDateTime &stamp);

// Replaces the file atomically: on any failure the old file stays whole.
bool WriteReminderFile(const QString &path, const QByteArray &bytes);
