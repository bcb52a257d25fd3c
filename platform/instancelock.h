#pragma once

#include <QString>

// An exclusive lock on a file, held while the object lives. The system's own file lock: the
// system drops it when the process ends, however it ends, so no lock is ever stale, and taking
// it writes nothing and waits for no disk. Only a regular file of this user, reached without a
// link and readable by nobody else, is a lock: another user cannot take it.
class InstanceLock
{
public:
    enum class Result
    {
        Locked,        // this object holds the lock
        HeldElsewhere, // a live process holds it
        Failed,        // no lock can be had at that path; see error()
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Creates the file when it is missing; never blocks, whatever is at that path. A file of
    // another user or a link there is Failed.
    Result lock(const QString &path);
    bool isLocked() const { return m_handle != kNoHandle; }
    // Why the last lock() failed, as the system words it.
    const QString &error() const { return m_error; }

    // Whether `path` is a regular file, not a link, that belongs to this user (on Windows,
    // where a folder's permissions decide, any regular file).
    static bool IsUsersOwnFile(const QString &path);
    // A folder of this user's alone, for locks that no other user may reach: the runtime
    // folder, or on Windows the user's local data folder for the program; empty when there is
    // none.
    static QString UsersOwnFolder();
    // The existing folder or file `path` leads to, spelt as the file system keeps it: links
    // resolved, and on Windows each name in the letter case on disk, whatever case `path`
    // uses. Separators are "/". Empty when `path` does not exist.
    static QString NameOnDisk(const QString &path);

private:
    static constexpr long long kNoHandle = -1;
    long long m_handle = kNoHandle;
    QString m_error;
};
