#pragma once

#include <QStringList>

class QTranslator;

// Qt's own texts (a text box's context menu, the buttons of Qt's dialogs) in Russian, as the
// rest of the program.

// Where Qt's Russian texts are looked for, in this order: `translations` beside the executable
// (the unpacked Windows folder), then Qt's own translations folder (an installed program and
// a build, on Linux the system's Qt).
QStringList QtTranslationFolders();

// Loads Qt's Russian texts from the first of those folders that has them; false when none has.
bool LoadQtTranslation(QTranslator &translator);
