#pragma once

#include <QString>

#include <optional>

// The program directory, the folder that holds msg.

// The folder when no --dir is given: the executable's own folder, so an unpacked build stays
// portable, unless msg cannot be kept there (an installed program in a system folder); then
// the user's data folder for the program.
QString DefaultProgramDir(const QString &executableDir);

// The folder `dir` names (--dir), made absolute, or with an empty `dir` the default for this
// executable; nothing, with the reason in *error, when `dir` names no folder. Needs the
// application object for the executable's folder.
std::optional<QString> ProgramDir(const QString &dir, QString *error);
