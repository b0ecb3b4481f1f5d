/*
 * Turns the text fields of device replies into numbers, captions and slider positions that a
 * window can show. Number texts go through parseDecimalNumber into a whole mantissa and a count of
 * decimals, and later steps stay in whole numbers, so no binary fraction creeps in;
 * roundedQuotient does the rounding. The functions that take a Reply read characters at fixed
 * positions. No state is kept between calls, and a field that cannot be read ends in nullopt, not
 * in a default value.
 */
#include "protocol/LiveValues.h"

#include <limits>

namespace protocol {

namespace {

constexpr int kMaxNumberDigits = 15; // products with the slider's factors still fit in qint64

// num / den (den > 0) rounded to the nearest whole number, a half to the even one.
qint64 roundedQuotient(qint64 num, qint64 den)
{
    // Division cuts toward zero, so a negative num leaves a negative remainder; moving to the
    // floor brings r into 0 to den - 1 and lets one test serve both signs. For -5 / 2, q = -2 and
    // r = -1 become -3 and 1; twice r equals den and q is odd, so the result is -2.
    qint64 q = num / den;
    qint64 r = num % den;
    if (r < 0) { // from truncation to the floor
        q -= 1;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        q += 1;
    return q;
}

qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

std::optional<int> toInt(qint64 v)
{
    // Fifteen digits times a slider factor can exceed int, so the range is checked before
    // narrowing.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

} // namespace

std::optional<DecimalNumber> parseDecimalNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    DecimalNumber number;
    int digits = 0;
    bool point = false;
    for (QChar c : text) {
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        // Leading zeros count toward the fifteen digits too. A second point also lands here and,
        // being no digit, ends the parse.
        if (c.unicode() < u'0' || c.unicode() > u'9' || ++digits > kMaxNumberDigits)
            return std::nullopt;
        number.mantissa = number.mantissa * 10 + (c.unicode() - u'0');
        if (point)
            ++number.decimals;
    }
    // A lone sign, a lone point or a sign with a point gets this far without a digit; "5." passes,
    // with no decimals.
    if (digits == 0)
        return std::nullopt;
    if (negative)
        number.mantissa = -number.mantissa;
    return number;
}

std::optional<QString> dividedDecimalText(QStringView text, int power)
{
    const std::optional<DecimalNumber> number = parseDecimalNumber(text);
    if (!number || power < 0 || power > 3)
        return std::nullopt;
    if (number->mantissa == 0)
        return QStringLiteral("0");
    const int decimals = number->decimals + power;
    const qint64 magnitude = number->mantissa < 0 ? -number->mantissa : number->mantissa;
    // Padding to decimals + 1 digits leaves at least one for the whole part: "1.50" with power 1
    // has magnitude 150 and three decimals, becomes "0150", splits into "0" and "150" and ends as
    // "0.15".
    const QString digits =
        QString::number(magnitude).rightJustified(decimals + 1, QLatin1Char('0'));
    QString whole = digits.left(digits.size() - decimals);
    QString fraction = digits.right(decimals);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString result = number->mantissa < 0 ? QStringLiteral("-") : QString();
    result += whole;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    return result;
}

std::optional<QString> frequencyDisplayText(QStringView valueField, bool hexadecimal)
{
    if (!hexadecimal)
        return dividedDecimalText(valueField, 2);
    const std::optional<quint32> value = parseHexText(valueField);
    if (!value)
        return std::nullopt;
    return QString::number(roundedQuotient(qint64(*value), 100), 16).toUpper();
}

std::optional<int> outputSliderPosition(QStringView aoType, QStringView valueText)
{
    if (aoType.size() != 2)
        return std::nullopt;
    const QChar format = aoType.at(0);
    const QChar range = aoType.at(1);
    if (format == QLatin1Char('2')) {
        // Twelve-bit output values in hexadecimal, read as a signed 16-bit number.
        if (valueText.size() > 4)
            return std::nullopt;
        const std::optional<quint32> value = parseHexText(valueText);
        if (!value)
            return std::nullopt;
        // The length limit above keeps the value within 0xFFFF, so the subtraction maps "8000" to
        // -32768 and "FFFF" to -1. The range digit plays no part in this format.
        return *value >= 0x8000 ? int(*value) - 0x10000 : int(*value);
    }
    const std::optional<DecimalNumber> x = parseDecimalNumber(valueText);
    if (!x)
        return std::nullopt;
    // The mantissa still carries the text's decimals, so the offset of 4 must be scaled like it:
    // "12.000" in the 4 to 20 mA range is (12000 - 4000) * 200 / 1000 = 1600. Nothing is clamped
    // here; an input below 4 gives a negative position.
    const qint64 scale = powerOfTen(x->decimals);
    qint64 numerator = 0;
    if (format == QLatin1Char('0') && range == QLatin1Char('0'))
        numerator = x->mantissa * 200; // 0 to 20 mA in 5 uA steps
    else if (format == QLatin1Char('0') && range == QLatin1Char('1'))
        numerator = (x->mantissa - 4 * scale) * 200; // 4 to 20 mA
    else if (format == QLatin1Char('0') && range == QLatin1Char('2'))
        numerator = x->mantissa * 500; // 0 to 10 V in 2 mV steps
    else if (format == QLatin1Char('1'))
        numerator = x->mantissa * 100; // hundredths of a per cent
    else
        return std::nullopt;
    return toInt(roundedQuotient(numerator, scale));
}

std::optional<bool> lampState(const Reply &reply, int pos)
{
    // An optional without a value equals neither character, so a missing position falls through to
    // nullopt without its own test.
    const std::optional<QChar> c = reply.at(pos);
    if (c == QLatin1Char('1'))
        return true;
    if (c == QLatin1Char('0'))
        return false;
    return std::nullopt;
}

std::optional<std::array<bool, 8>> byteBits(const Reply &reply, int pos)
{
    const std::optional<quint8> byte = reply.hexByte(pos);
    if (!byte)
        return std::nullopt;
    std::array<bool, 8> bits{};
    for (int n = 0; n < 8; ++n)
        bits[size_t(n)] = (*byte >> n) & 1;
    return bits;
}

std::optional<DirectionCaptions> directionCaptions(const Reply &reply)
{
    const auto upper = byteBits(reply, 4); // channels 8 to 15
    const auto lower = byteBits(reply, 6); // channels 0 to 7
    if (!upper || !lower)
        return std::nullopt;
    DirectionCaptions captions;
    for (int k = 0; k < 8; ++k) {
        const bool input = (*lower)[size_t(k)];
        captions.lower[size_t(k)] =
            (input ? QStringLiteral("DI  ") : QStringLiteral("DO  &")) + QString::number(k);
        // Channels 10 to 15 carry their "1" before the access key, so that "&" marks a digit
        // that tells them apart.
        const bool upperInput = (*upper)[size_t(k)];
        if (k < 2)
            captions.upper[size_t(k)] =
                (upperInput ? QStringLiteral("DI  ") : QStringLiteral("DO  &")) +
                QString::number(8 + k);
        else
            captions.upper[size_t(k)] =
                (upperInput ? QStringLiteral("DI  1") : QStringLiteral("DO  1&")) +
                QString::number(k - 2);
    }
    return captions;
}

std::optional<AlarmOutputLink> alarmOutputLink(const Reply &reply)
{
    const std::optional<QChar> slot = reply.at(5);
    if (!slot)
        return std::nullopt;
    // Tested before the channel digit is judged, so a reply without a linked output is accepted
    // whatever stands at position 7.
    if (*slot == QLatin1Char('*'))
        return AlarmOutputLink{};
    const std::optional<int> channel = reply.hexDigit(7);
    if (slot->unicode() < u'0' || slot->unicode() > u'9' || !channel)
        return std::nullopt;
    return AlarmOutputLink{true, QString(*slot), QString::number(*channel)};
}

std::optional<bool> channelEnabled(const Reply &reply, int channel)
{
    // The bound also keeps the shift below within the mask's eight bits; a mask of 05 enables
    // channels 0 and 2.
    if (channel < 0 || channel > 7)
        return std::nullopt;
    const std::optional<quint8> mask = reply.hexByte(4);
    if (!mask)
        return std::nullopt;
    return ((*mask >> channel) & 1) != 0;
}

std::optional<bool> counterOverflow(const Reply &reply, int channel)
{
    if (channel < 0 || channel > 9)
        return std::nullopt;
    const std::optional<QString> pair = reply.mid(2 * channel + 4, 2);
    if (!pair)
        return std::nullopt;
    return *pair != QLatin1String("00");
}

} // namespace protocol
