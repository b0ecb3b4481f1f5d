/*
 * Translates between the K366's codes and fields and the numbers and texts shown to the user.
 * Typed input goes through parseTypedNumber, whose normalized text outputValueText widens to the
 * command form; isOutputValueField then tells whether it fits. In the other direction
 * outputValueField takes the value out of a reply. Trim coefficients have conversions of their
 * own, and no function keeps state.
 */
#include "protocol/K366Codes.h"

#include "protocol/Conversions.h"
#include "protocol/ReplyFields.h"
#include "protocol/Text.h"

#include <cmath>

namespace protocol {

namespace {

constexpr int kValueLength = 7;
constexpr int kValuePosition = 4;

// QChar::isDigit would also accept the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<int> decodeK366OutputType(QStringView code)
{
    for (size_t i = 0; i < kK366OutputTypeTable.size(); ++i) {
        if (sameText(code, kK366OutputTypeTable[i].code))
            return int(i);
    }
    return std::nullopt;
}

const OutputTypeEntry *k366OutputTypeAt(int entry)
{
    if (entry < 0 || entry >= int(kK366OutputTypeTable.size()))
        return nullptr;
    // Points into the constant table, so the caller must not free it and it stays valid.
    return &kK366OutputTypeTable[size_t(entry)];
}

const OutputTypeEntry *k366OutputType(QStringView code)
{
    const std::optional<int> index = decodeK366OutputType(code);
    return index ? k366OutputTypeAt(*index) : nullptr;
}

std::optional<TypedNumber> parseTypedNumber(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    QStringView whole = point < 0 ? text : text.left(point);
    // A second point ends up in the decimals, where the digit check refuses it.
    QStringView decimals = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    for (QStringView part : {whole, decimals}) {
        for (QChar c : part) {
            if (!isAsciiDigit(c))
                return std::nullopt;
        }
    }
    // One zero stays, so "000" becomes "0"; the decimals may vanish completely, so "4.000" becomes
    // "4".
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.mid(1);
    while (!decimals.isEmpty() && decimals.back() == u'0')
        decimals.chop(1);
    QString written = whole.isEmpty() ? QStringLiteral("0") : whole.toString();
    if (!decimals.isEmpty())
        written += u'.' + decimals.toString();

    bool ok = false;
    const double value = written.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt; // more digits than any number the program handles
    if (negative && value != 0)
        written.prepend(u'-');
    return TypedNumber{negative ? -value : value, written};
}

QString outputValueText(const QString &decimal)
{
    QString sign = QStringLiteral("+");
    QString rest = decimal;
    if (rest.startsWith(u'-')) {
        sign = QStringLiteral("-");
        rest.remove(0, 1);
    }
    const qsizetype point = rest.indexOf(u'.');
    QString whole = point < 0 ? rest : rest.left(point);
    QString decimals = point < 0 ? QString() : rest.mid(point + 1);
    if (whole.size() < 2)
        whole = whole.rightJustified(2, u'0');
    if (decimals.size() < 3)
        decimals = decimals.leftJustified(3, u'0');
    // Nothing is cut: "100" gives "+100.000", eight characters.
    return sign + whole + u'.' + decimals;
}

bool isOutputValueField(QStringView text)
{
    // The length is tested first, which keeps the fixed positions below within the text.
    if (text.size() != kValueLength || (text[0] != u'+' && text[0] != u'-') || text[3] != u'.')
        return false;
    for (int i : {1, 2, 4, 5, 6}) {
        if (!isAsciiDigit(text[i]))
            return false;
    }
    return true;
}

std::optional<QString> outputValueField(const Reply &reply)
{
    // The characters are returned as they came, and the test is looser than isOutputValueField:
    // "+1.2500" passes too.
    std::optional<QString> field = reply.mid(kValuePosition, kValueLength);
    if (!field || !parseTypedNumber(*field))
        return std::nullopt;
    return field;
}

double shownValueThousandths(const QString &shown)
{
    return leadingValue(shown.left(kValueLength)) * 1000;
}

QString thousandthsText(int thousandths)
{
    const bool negative = thousandths < 0;
    // Widened before std::abs, since the size of the lowest int does not fit an int.
    const qint64 size = std::abs(qint64(thousandths));
    QString text = QString::number(size / 1000);
    // The zeros in front hold the decimal places: 12005 leaves 5, which must become "005" to give
    // "12.005".
    QString decimals = QString::number(size % 1000).rightJustified(3, u'0');
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    if (!decimals.isEmpty())
        text += u'.' + decimals;
    return negative ? u'-' + text : text;
}

int trimCoefficient(quint8 byte)
{
    const int size = byte & 0x7F;
    return (byte & 0x80) ? -size : size;
}

quint8 trimByte(int coefficient)
{
    // Larger sizes are limited, so -200 gives 0xFF, the byte of -127. Zero gives 0x00, so a byte
    // 0x80 does not survive a round trip through trimCoefficient.
    const int size = std::min(std::abs(coefficient), kTrimCoefficientLimit);
    return quint8(coefficient < 0 ? 0x80 | size : size);
}

QString trimCoefficientText(int coefficient)
{
    // The size is padded without its sign, so a negative text is four characters long.
    const QString digits = QString::number(std::abs(coefficient)).rightJustified(3, u'0');
    return coefficient < 0 ? u'-' + digits : digits;
}

} // namespace protocol
