#pragma once

#include <QString>
#include <QStringView>

// The fields of a node key as the page handlers read them: by character position, straight
// from the key's text. The page code reads the key this way (rather than through a parsed
// ModuleKey) because it also meets the root's and the COM nodes' own keys ("KeyPC",
// "KeyCOM001") and must treat any text the same way every time: a position beyond the end of
// the key reads as the empty text.

namespace pages {

// Commands carry a checksum exactly when the key begins with "_1".
inline bool keyUsesChecksum(const QString &key)
{
    return key.left(2) == QLatin1String("_1");
}

// The address of every command: "00" for a module found in its INIT state ("*" first).
inline QString keyCommandAddress(const QString &key)
{
    return key.startsWith(QLatin1Char('*')) ? QStringLiteral("00") : key.mid(7, 2);
}

inline QString keyAddressText(const QString &key)
{
    return key.mid(7, 2);
}
inline QString keySlot(const QString &key)
{
    return key.mid(5, 1);
}
inline QString keyChannel(const QString &key)
{
    return key.mid(6, 1);
}
inline QString keyModel(const QString &key)
{
    return key.mid(9);
}

// The number that a text begins with, as far as it is digits: "003" and "3 kbps" give 3, a
// text without a leading digit gives 0. Numbers above `limit` give 0 as well, so that a
// garbled key can never index beyond a per-port table.
inline int leadingNumber(QStringView text, int limit = 255)
{
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > limit)
            return 0;
    }
    return value;
}

} // namespace pages
