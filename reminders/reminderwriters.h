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

// Replaces the file `fileName` in msg atomically with the editor's reminder (creating it when
// it is gone); false, with the file left as it is, where `WriteReminderFile` refuses.
bool SaveEditedReminder(const QString &programDir, const QString &fileName,
                        const EditorState &state, const QString &messageText,
                        const QString &soundPath, const QDateTime &stamp);

// A click on the check box of list line `index`: the reminder's file is read again as it is
// now and replaced atomically with its values and the check box state (`LinesFromTable`).
// True exactly when the file was written. False, with the file left as it is, when the
// index is not a row of the table, or the file is gone, no longer a whole reminder, a
// symbolic link or a special file, or cannot be written (a full disk, a read-only folder).
bool WriteReminderFromTable(const QString &programDir, const ReminderTable &table, int index,
                            bool checked, const QDateTime &stamp);
