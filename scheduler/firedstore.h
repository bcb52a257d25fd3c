#pragma once

#include <QHash>
#include <QString>

// The occurrences that have fired, kept in a file beside the reminders so that a program
// started again (after a logout, a crash, a kill) does not ring what already rang. Each is
// kept with the wall-clock moment it fired at, in milliseconds since the epoch (UTC): no zone
// and no restart changes it.
//
// The file is only a help: one that is missing, unreadable, damaged, not a plain file, a link
// or someone else's reads as empty, and a write that fails leaves the old file whole.
class FiredStore
{
public:
    // `path`: the file. `ownerId`: the owner a trusted file has, as QFileInfo::ownerId() gives
    // it; by default the user this program runs as.
    explicit FiredStore(const QString &path);
    FiredStore(const QString &path, uint ownerId);
    virtual ~FiredStore() = default;

    QHash<QString, qint64> load() const;
    // Virtual for tests that count the writes.
    virtual bool save(const QHash<QString, qint64> &fired) const;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    uint m_ownerId;
};
