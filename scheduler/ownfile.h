#pragma once

#include <QJsonObject>
#include <QString>

// The program's own small files beside the reminders (what has fired, the snoozes): only a
// help, so one that is missing, unreadable, damaged, not a plain file, a link or someone
// else's reads as empty, and a write that fails leaves the old file whole.

// The user this program runs as, as the owner of a file (QFileInfo::ownerId()).
uint OwnUserId();
// The JSON object the file holds, or an empty one when it cannot be trusted or read.
QJsonObject ReadOwnFile(const QString &path, uint ownerId);
// Replaces the file in one step; false, with the old file whole, when that fails.
bool WriteOwnFile(const QString &path, const QJsonObject &contents);
