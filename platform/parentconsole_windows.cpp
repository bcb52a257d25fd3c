// Windows: a windowed (GUI subsystem) program joins its parent's console to print there.
// The C library's streams of such a program have no file behind them and cannot be opened
// again onto the console, so text for the console is written to it directly, as UTF-16,
// whatever the console's code page; text sent to a file or a pipe is in that code page.
#include "platform/parentconsole.h"

#include <windows.h>

namespace {

// A file or a pipe given by whoever started the program: the text goes there as it is.
bool Redirected(FILE *stream)
{
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// The text in the code page, or in UTF-8 (0); a character the code page lacks becomes "?",
// never a look-alike letter.
QByteArray Encoded(const QString &text, UINT codePage)
{
    if (codePage == 0 || codePage == CP_UTF8 || text.isEmpty())
        return text.toUtf8();
    const auto *chars = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, chars, int(text.size()),
                                         nullptr, 0, "?", nullptr);
    QByteArray bytes(size, Qt::Uninitialized);
    if (size == 0 || WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, chars, int(text.size()),
                                         bytes.data(), size, "?", nullptr) != size)
        return text.toUtf8();
    return bytes;
}

} // namespace

ParentConsole::ParentConsole()
{
    // Joined also when both outputs go elsewhere, for the console's code page.
    m_attached = AttachConsole(ATTACH_PARENT_PROCESS);
    // Refused when the program has a console already (Wine gives a windowed program its
    // parent's): that one serves as well.
    if (!m_attached && GetLastError() != ERROR_ACCESS_DENIED)
        return;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        m_console = console;
        m_codePage = GetConsoleOutputCP();
    }
}

ParentConsole::~ParentConsole()
{
    if (m_console)
        CloseHandle(m_console);
    if (m_attached)
        FreeConsole();
}

bool ParentConsole::print(FILE *stream, const QString &text) const
{
    if (!m_console || Redirected(stream)) {
        const QByteArray bytes = Encoded(text, m_codePage);
        return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) ==
                   size_t(bytes.size()) &&
               std::fflush(stream) == 0;
    }
    const auto *chars = reinterpret_cast<const wchar_t *>(text.utf16());
    DWORD written = 0;
    return WriteConsoleW(m_console, chars, DWORD(text.size()), &written, nullptr) &&
           written == DWORD(text.size());
}

bool ParentConsole::reaches(FILE *stream) const
{
    return m_console || Redirected(stream);
}
