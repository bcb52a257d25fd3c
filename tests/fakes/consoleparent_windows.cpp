// Windows only: starts a program as a console window starts a windowed one, in this console
// but with no standard handles of its own, waits for it and returns its exit status:
//   console_parent PROGRAM [ARGUMENTS...]
// Whatever the program prints reaches the console only if it joins it by itself.
#include <windows.h>

int main()
{
    // The rest of the command line after this program's own name, as it stands.
    const wchar_t *rest = GetCommandLineW();
    for (bool quoted = false; *rest && (quoted || (*rest != L' ' && *rest != L'\t')); ++rest) {
        if (*rest == L'"')
            quoted = !quoted;
    }
    while (*rest == L' ' || *rest == L'\t')
        ++rest;
    static wchar_t command[32768];
    lstrcpynW(command, rest, 32768);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES; // and every handle null
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return 127;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(status);
}
