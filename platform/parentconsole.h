#pragma once

// While it lives, what the program prints (--help, --version, --list) reaches the console it
// was started from. Windows starts a windowed program without a console, so its text would go
// nowhere; output sent to a file or a pipe stays there. Elsewhere it does nothing.
class ParentConsole
{
public:
    ParentConsole();
    ~ParentConsole();

    ParentConsole(const ParentConsole &) = delete;
    ParentConsole &operator=(const ParentConsole &) = delete;

private:
    unsigned m_savedOutputCodePage = 0; // the console's own, given back at the end
};
