#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

// The program's tables hold their texts as constexpr Latin-1 views; these two helpers are the
// one way they meet the QStrings of controls, keys and replies.

namespace protocol {

// True when the text equals the table text exactly (case-sensitive, whole).
inline bool sameText(QStringView text, std::string_view tableText)
{
    return text == QLatin1String(tableText.data(), qsizetype(tableText.size()));
}

inline QString toQString(std::string_view tableText)
{
    return QString::fromLatin1(tableText.data(), qsizetype(tableText.size()));
}

} // namespace protocol
