/*
 * Names the temporary file `path` with a move that refuses a name already in use. A held name
 * gives Occupied and any other error gives Failed. The bytes go unused because the temporary
 * already holds them.
 */
#include "reminders/takename.h"

#include <QDir>

#include <windows.h>

TakenName TakeNameWithoutLink(const QString &temporary, const QString &path, const QByteArray &)
{
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is held.
    const QString source = QDir::toNativeSeparators(temporary);
    const QString target = QDir::toNativeSeparators(path);
    if (::MoveFileExW(reinterpret_cast<const wchar_t *>(source.utf16()),
                      reinterpret_cast<const wchar_t *>(target.utf16()), MOVEFILE_WRITE_THROUGH))
        return TakenName::Taken;
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? TakenName::Occupied
                                                                       : TakenName::Failed;
}
