// Systems other than Windows give a program the terminal it was started from.
#include "platform/parentconsole.h"

ParentConsole::ParentConsole() = default;

ParentConsole::~ParentConsole() = default;
