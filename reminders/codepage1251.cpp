#include "reminders/codepage1251.h"

#include <QHash>
#include <QStringDecoder>

namespace {

constexpr const char *kCodePage = "windows-1251";

// The upper half of the code page, taken from Qt's own converter once; encoding through it
// makes the rule for characters outside the code page ours, not the converter's.
const QHash<char16_t, char> &UpperHalf()
{
    static const QHash<char16_t, char> table = [] {
        QByteArray bytes;
        for (int b = 0x80; b <= 0xFF; ++b)
            bytes.append(char(b));
        const QString chars = DecodeCp1251(bytes);
        QHash<char16_t, char> map;
        for (int i = 0; i < chars.size(); ++i) {
            if (chars[i] != QChar::ReplacementCharacter)
                map.insert(chars[i].unicode(), char(0x80 + i));
        }
        return map;
    }();
    return table;
}

} // namespace

QString DecodeCp1251(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

QByteArray EncodeCp1251(QStringView text)
{
    const QHash<char16_t, char> &upper = UpperHalf();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one '?' for the whole character
        out.append(upper.value(c, '?'));
    }
    return out;
}

QString KeepCp1251(QStringView text)
{
    const QHash<char16_t, char> &upper = UpperHalf();
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // no character of a pair is in the code page
        else if (c < 0x80 || upper.contains(c))
            kept.append(QChar(c));
    }
    return kept;
}
