#pragma once

#include <QByteArray>
#include <QString>

// Reminder files are single-byte text in code page 1251 whatever the machine's locale.
QString DecodeCp1251(QByteArrayView bytes);

// Every character that code page 1251 cannot hold becomes one '?' per character
// (a surrogate pair counts as one), so what is written is predictable.
QByteArray EncodeCp1251(QStringView text);

// `text` without the characters that code page 1251 cannot hold (a surrogate pair counts as
// one), so nothing of it would be written as '?'.
QString KeepCp1251(QStringView text);
