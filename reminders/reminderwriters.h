#pragma once

#include "reminders/editorstate.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The three operations that write reminder files. `stamp` is the moment of writing shown in
// the file's footer. Each reports whether the file was written; none reloads anything.

// The lines the editor's values stand for. The first chosen member of a group writes its
// lines; a group with none chosen writes an empty line, so the sections after it stay in
// place. The message is `messageText` (Text1) and the sound path `soundPath` (Text2).
ReminderLines LinesFromEditor(const EditorState &state, const QString &messageText,
                              const QString &soundPath);

// Row `index` written back as it was read, with the list line's check box as its on/off
// state; a "beep" sound becomes "off".
ReminderLines LinesFromTable(const ReminderTable &table, int index, bool checked);

// Writes the editor's reminder under a new name in msg (created when missing) and returns
// that name, or nothing when no file could be created. The name is the number of files in
// the listing, N, or else N followed by 1, 2, 3 … up to 32767; any entry of that name, a
// sub-folder too, makes it taken. An existing file is never overwritten.
std::optional<QString> SaveNewReminder(const QString &programDir, const EditorState &state,
                                       const QString &messageText, const QString &soundPath,
                                       const QDateTime &stamp);

// Replaces the file `fileName` in msg atomically with the editor's reminder.
bool SaveEditedReminder(const QString &programDir, const QString &fileName,
                        const EditorState &state, const QString &messageText,
                        const QString &soundPath, const QDateTime &stamp);

// Replaces the file of row `index` atomically with the row and the check box state. False
// also when the index is not a row of the table or its file is no longer there.
bool WriteReminderFromTable(const QString &programDir, const ReminderTable &table, int index,
                            bool checked, const QDateTime &stamp);

enum class CreateResult
{
    Created,
    NameTaken,
    Failed
};

// Creates `path` with `bytes` only if no entry of that name exists, even when one appears
// while it writes: the content goes into a temporary file first, which then takes the name
// without replacing anything.
CreateResult CreateFileExclusively(const QString &path, const QByteArray &bytes);
