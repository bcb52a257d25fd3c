// Windows: LockFileEx on the open file.
#include "platform/instancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <windows.h>

namespace {

QString SystemError(DWORD error)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return message;
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (m_handle != kNoHandle)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle)); // and the lock goes with it
}

InstanceLock::Result InstanceLock::lock(const QString &path)
{
    const std::wstring name = QString(path).replace(u'/', u'\\').toStdWString();
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // A link in the lock's place is opened as itself, and then refused. A new lock file is
    // hidden, as its leading dot hides it elsewhere.
    const DWORD flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_ALWAYS, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        file =
            CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    if (file != INVALID_HANDLE_VALUE && (!GetFileInformationByHandle(file, &info) ||
                                         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(file);
        m_error = QStringLiteral("something that is not a lock file is in its place");
        return Result::Failed;
    }
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(name.c_str());
        m_error = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                      ? QStringLiteral("something that is not a lock file is in its place")
                      : SystemError(error);
        return Result::Failed;
    }
    OVERLAPPED start = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION)
            return Result::HeldElsewhere;
        m_error = SystemError(error);
        return Result::Failed;
    }
    m_handle = reinterpret_cast<long long>(file);
    return Result::Locked;
}

bool InstanceLock::IsUsersOwnFile(const QString &path)
{
    // The folder's permissions decide who may touch a file in it; a link is never the file.
    const DWORD attributes =
        GetFileAttributesW(QString(path).replace(u'/', u'\\').toStdWString().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

QString InstanceLock::UsersOwnFolder()
{
    // Not the runtime location, which on Windows is the user's home folder in plain view.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : QString();
}

QString InstanceLock::NameOnDisk(const QString &path)
{
    // Windows keeps a name in the case it was typed in (QFileInfo too); the open handle knows
    // the case on disk.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(canonical).toStdWString().c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return canonical;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, name.data(), DWORD(name.size()), 0);
    if (length >= name.size()) {
        name.resize(length);
        length = GetFinalPathNameByHandleW(file, name.data(), DWORD(name.size()), 0);
    }
    CloseHandle(file);
    if (length == 0 || length >= name.size())
        return canonical;
    QString onDisk = QString::fromWCharArray(name.data(), int(length));
    // "\\?\C:\..." for a drive, "\\?\UNC\server\..." for a share.
    if (onDisk.startsWith(QLatin1String("\\\\?\\UNC\\")))
        onDisk = QLatin1String("\\\\") + onDisk.mid(8);
    else if (onDisk.startsWith(QLatin1String("\\\\?\\")))
        onDisk = onDisk.mid(4);
    return QDir::fromNativeSeparators(onDisk);
}
