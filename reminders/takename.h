#pragma once

#include <QByteArray>
#include <QString>

enum class TakenName
{
    Taken,    // the file of that name now holds the bytes
    Occupied, // an entry already holds the name; nothing changed
    Failed,   // any other failure; nothing changed
};

// For file systems without hard links (FAT, as on a USB stick), where a link cannot take a
// name: gives `path` to the file `temporary`, which holds `bytes`, only while no entry holds
// `path`. What holds it is never replaced, even when it appeared a moment ago.
TakenName TakeNameWithoutLink(const QString &temporary, const QString &path,
                              const QByteArray &bytes);
