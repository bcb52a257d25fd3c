#pragma once

#include <QString>

#include <cstdio>

// What the program prints (--help, --version, --list) reaches the console it was started
// from. Windows starts a windowed program without a console, so its standard output goes
// nowhere: it joins its parent's console while this object lives, and writes there. Output
// sent to a file or a pipe stays there: on Windows in the console's code page, as the
// console's own programs (type, more, find) read it, a character the code page lacks written
// as "?"; UTF-8 where the program has no console at all, and on other systems, where the
// terminal is simply there.
class ParentConsole
{
public:
    ParentConsole();
    ~ParentConsole();

    ParentConsole(const ParentConsole &) = delete;
    ParentConsole &operator=(const ParentConsole &) = delete;

    // Writes text to stream (stdout or stderr). False when it could not be written whole.
    bool print(FILE *stream, const QString &text) const;
    // Whether text for stream reaches anything: a console, a file or a pipe. A Windows
    // program started from a shortcut or Explorer has none of them.
    bool reaches(FILE *stream) const;

private:
    void *m_console = nullptr; // the joined console's output, on Windows
    bool m_attached = false;   // joined here, so left again at the end
    unsigned m_codePage = 0;   // the console's, for output sent elsewhere; 0: UTF-8
};
