// Windows: a windowed (GUI subsystem) program joins its parent's console to print there.
#include "platform/parentconsole.h"

#include <cstdio>

#include <windows.h>

namespace {

// A file or a pipe was given by whoever started the program: the text goes there as it is.
bool Redirected(DWORD stdHandle)
{
    const HANDLE handle = GetStdHandle(stdHandle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

} // namespace

ParentConsole::ParentConsole()
{
    const bool out = Redirected(STD_OUTPUT_HANDLE);
    const bool err = Redirected(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
    // The program prints UTF-8.
    m_savedOutputCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
}

ParentConsole::~ParentConsole()
{
    if (m_savedOutputCodePage == 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(m_savedOutputCodePage);
    FreeConsole();
}
