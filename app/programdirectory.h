#pragma once

#include <QString>

// The folder that holds msg when no --dir is given: the executable's own folder, so an
// unpacked build stays portable, unless msg cannot be kept there (an installed program in a
// system folder); then the user's data folder for the program.
QString DefaultProgramDir(const QString &executableDir);
