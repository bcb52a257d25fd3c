// Systems other than Windows give a program the terminal it was started from.
#include "platform/parentconsole.h"

ParentConsole::ParentConsole() = default;

ParentConsole::~ParentConsole() = default;

bool ParentConsole::print(FILE *stream, const QString &text) const
{
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) ==
               size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

bool ParentConsole::reaches(FILE *) const
{
    return true;
}
