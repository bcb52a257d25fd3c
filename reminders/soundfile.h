#pragma once

#include <QString>

// The file a reminder's sound text names, when it is a local regular file: a relative path is
// taken relative to the program directory. Anything else (a URL, a network share, a device,
// a FIFO, a folder, a missing file) gives an empty text: nothing is played from it, and
// nothing is opened to find that out.
QString LocalSoundFile(const QString &programDir, const QString &soundSpec);
