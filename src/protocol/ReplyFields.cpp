/*
 * Cuts fields out of a device reply by character positions counted from 1 and turns their text
 * into numbers. The numeric field readers go through mid, which refuses a range running past the
 * end, and then through a parser that takes the whole field or nothing. A reply cut short
 * therefore gives nullopt instead of a number made from fewer characters. midClipped and data
 * return plain text and give an empty one where nothing can be read.
 */
#include "protocol/ReplyFields.h"

namespace protocol {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

bool isDecimalDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Eight digits of four bits each fill a quint32 exactly, so the shift in parseHexText loses
// nothing.
constexpr int kMaxHexDigits = 8;
constexpr int kMaxDecimalDigits = 18; // always fits in qint64

} // namespace

std::optional<quint32> parseHexText(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxHexDigits)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : text) {
        const int digit = hexValue(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | quint32(digit);
    }
    return value;
}

std::optional<qint64> parseDecimalText(QStringView text)
{
    // An empty text is refused here, since the loop would otherwise report it as 0.
    if (text.isEmpty() || text.size() > kMaxDecimalDigits)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (!isDecimalDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<qint64> parseSignedDecimalText(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar sign = text.front();
    if (sign == QLatin1Char('+') || sign == QLatin1Char('-')) {
        // The rest must be digits alone, so a lone sign and "+-5" are refused, while "-0012" gives
        // -12.
        const auto magnitude = parseDecimalText(text.mid(1));
        if (!magnitude)
            return std::nullopt;
        return sign == QLatin1Char('-') ? -*magnitude : *magnitude;
    }
    return parseDecimalText(text);
}

std::optional<QChar> Reply::at(int pos) const
{
    if (pos < 1 || pos > length())
        return std::nullopt;
    return m_text.at(pos - 1);
}

// Allows an empty field just past the end. In a reply of 5 characters, mid(4, 2) gives the last
// two and mid(5, 2) gives nullopt.
std::optional<QString> Reply::mid(int pos, int len) const
{
    // Written so that no sum can overflow, whatever the caller passes.
    if (pos < 1 || len < 0 || pos > length() + 1 || len > length() - (pos - 1))
        return std::nullopt;
    return m_text.mid(pos - 1, len);
}

QString Reply::midClipped(int pos, int len) const
{
    if (pos < 1 || pos > length())
        return QString();
    const int available = length() - (pos - 1);
    // A negative len means everything from pos on.
    return m_text.mid(pos - 1, len < 0 || len > available ? available : len);
}

QString Reply::data(bool checksum, int from) const
{
    if (from < 1)
        return QString();
    // A checksum takes the last two characters: 8 characters read from 2 give positions 2 to 6.
    const int end = checksum ? length() - 2 : length(); // last character of the data
    if (end < from)
        return QString();
    return m_text.mid(from - 1, end - from + 1);
}

std::optional<int> Reply::hexDigit(int pos) const
{
    const auto c = at(pos);
    if (!c)
        return std::nullopt;
    const int digit = hexValue(*c);
    if (digit < 0)
        return std::nullopt;
    return digit;
}

std::optional<quint8> Reply::hexByte(int pos) const
{
    const auto value = hexField(pos, 2);
    if (!value)
        return std::nullopt;
    // Two hexadecimal digits make at most 255, so the cast drops nothing.
    return quint8(*value);
}

std::optional<quint32> Reply::hexField(int pos, int len) const
{
    if (len < 1 || len > kMaxHexDigits)
        return std::nullopt;
    const auto field = mid(pos, len);
    if (!field)
        return std::nullopt;
    return parseHexText(*field);
}

std::optional<qint64> Reply::decimalField(int pos, int len) const
{
    if (len < 1 || len > kMaxDecimalDigits)
        return std::nullopt;
    const auto field = mid(pos, len);
    if (!field)
        return std::nullopt;
    return parseDecimalText(*field);
}

std::optional<qint64> Reply::signedDecimalField(int pos, int len) const
{
    // One character more than the digits, for the sign; 19 digits without a sign are still refused
    // by parseDecimalText.
    if (len < 1 || len > kMaxDecimalDigits + 1)
        return std::nullopt;
    const auto field = mid(pos, len);
    if (!field)
        return std::nullopt;
    return parseSignedDecimalText(*field);
}

} // namespace protocol
