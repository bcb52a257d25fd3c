#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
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
// Empty when the file cannot be opened. Only a regular file (or a link to one) is opened: a
// FIFO would wait for a writer, a device might never end.
std::optional<ReminderRead> ReadReminderFile(const QString &path);

// What a writer puts into the sections. The value lines are written only after the rule
// lines that take one.
struct ReminderLines
{
    QString dateLine;
    QString dateValue;
    QString timeLine;
    QString timeValue;
    bool enabled = false; // "[select]": "ok" when on, "-" when off
    QString message;      // may hold line breaks of any kind
    bool winMsg = false;
    QString sound; // "off" or a path
    bool hideWin = false;
    bool offComp = false;
};

// The lines of a read as a writer would put them down again: the last section of each kind has
// its say, "[select]" is on for "ok" alone, a flag is set for "true" alone.
ReminderLines LinesFromRead(const ReminderRead &read);

QString MessageToLine(const QString &message);
QString MessageFromLine(const QString &line);

QByteArray ComposeReminderFile(const ReminderLines &lines, const QDateTime &stamp);

// Replaces the file atomically: the bytes go into a hidden temporary file beside it, checked to
// the last byte and forced to disk, which then takes the name. On any failure the old file
// stays whole and the temporary file is removed. Only a writable regular file is replaced: a
// symbolic link (never written through), a special file or a read-only file makes it fail. A
// new file gets the permissions of the user's umask, a replaced one keeps its own.
bool WriteReminderFile(const QString &path, const QByteArray &bytes);

// Writes `bytes` under the first of the names `candidate(0)`, `candidate(1)` … `candidate(last)`
// that no entry of `folder` holds, a folder or a broken link included, even when one appears
// while it writes: the content goes into a hidden temporary file first, which then takes a
// free name without replacing anything. Returns that name; nothing when no name was free or
// the file could not be written, and then nothing is left behind.
std::optional<QString> CreateFileExclusively(const QString &folder, const QByteArray &bytes,
                                             int last,
                                             const std::function<QString(int)> &candidate);

// The writers' temporary files have hidden names of this pattern, so no listing takes one
// for a reminder. One is left behind only when the program is killed in the middle of a write.
bool IsTemporaryFileName(const QString &name);
// Removes the writers' temporary files from `folder`; returns how many.
int RemoveStaleTemporaryFiles(const QString &folder);
