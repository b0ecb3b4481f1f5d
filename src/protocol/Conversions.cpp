/*
 * Converts between hexadecimal, bit and decimal texts and formats numbers for command fields. The
 * functions share no state and report bad input through their result. Numbers pass along a chain:
 * singleToText writes the significant digits, singleToFixedText removes an exponent, and
 * FormatSignedValue cuts or fills that text to seven characters. BinToHex and FormatAOValue also
 * rewrite the text they are given, so a caller that needs the original must keep a copy.
 */
#include "protocol/Conversions.h"

#include "protocol/ReplyFields.h"

#include <cmath>
#include <cstdio>

// Collects the numeric start of the text and leaves the rest unread: "12.5mA" gives 12.5, "1.2.3"
// gives 1.2 because a second point ends it, and "2E3" gives 2 because an exponent is not read.
double leadingValue(const QString &text)
{
    QString number;
    bool point = false;
    for (QChar c : text.trimmed()) {
        if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == QLatin1Char('.') && !point)
            number += c, point = true;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && number.isEmpty())
            number += c;
        else
            break;
    }
    // An empty text, a lone sign or a lone point does not convert, hence the fallback to 0.
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

QString HexToBin(const QString &h)
{
    if (h.size() < 2)
        return QString();
    const std::optional<quint32> byte = protocol::parseHexText(QStringView(h).left(2));
    if (!byte)
        return QString();
    return QStringLiteral("%1").arg(*byte, 8, 2, QLatin1Char('0'));
}

QString BinToHex(QString &b)
{
    if (b.isEmpty())
        return QString();
    // Pads and cuts in one step: "101" becomes "00000101" (result "05"), while a longer text keeps
    // its last eight characters. The caller's b has this form even when a bad character is found
    // below.
    b = (QStringLiteral("00000000") + b).right(8);
    QString hex;
    for (int group = 0; group < 2; ++group) {
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const QChar c = b[group * 4 + i];
            if (c != QLatin1Char('0') && c != QLatin1Char('1'))
                return QStringLiteral("INPUT ERROR");
            v = v * 2 + (c == QLatin1Char('1') ? 1 : 0);
        }
        hex += QString::number(v, 16).toUpper();
    }
    return hex;
}

QString DecToHex32(const QString &d)
{
    if (d.isEmpty())
        return QString();
    const QString t = d.trimmed();
    // Ten digits are enough for 4294967295, and the limit keeps toULongLong from overflowing
    // before the range test.
    if (t.isEmpty() || t.size() > 10)
        return QString();
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    const qulonglong v = t.toULongLong();
    if (v > 0xFFFFFFFFull)
        return QString();
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

QString Hex32ToDec(const QString &h)
{
    if (h.size() != 8)
        return QString();
    const std::optional<quint32> value = protocol::parseHexText(h);
    return value ? QString::number(*value) : QString();
}

QString singleToText(float value)
{
    // Negative zero equals 0.0f as well, so "-0" does not come out.
    if (!std::isfinite(value) || value == 0.0f)
        return QStringLiteral("0");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    return QString::fromLatin1(buffer);
}

QString singleToFixedText(float value)
{
    const QString text = singleToText(value);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e < 0)
        return text;
    // Move the mantissa's point by the exponent: "1.5E-05" is 0.000015, "1.234568E+09" is
    // 1234568000.
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative)
        mantissa.remove(0, 1);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    // How many digits stand before the point once the exponent is applied: "1.5E-05" gives 1 - 5 =
    // -4, so four zeros go between "0." and "15"; "1.234568E+09" gives 10, so three zeros follow
    // its seven digits.
    const qsizetype integerDigits = (point < 0 ? mantissa.size() : point) + exponent;
    QString fixed;
    if (integerDigits <= 0)
        fixed = QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + digits;
    else if (integerDigits >= digits.size())
        fixed = digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
    else
        fixed = digits.left(integerDigits) + QLatin1Char('.') + digits.mid(integerDigits);
    return negative ? QLatin1Char('-') + fixed : fixed;
}

QString FormatSignedValue(int digits, float value)
{
    QString text = singleToFixedText(value);
    QString sign = QStringLiteral("+");
    if (text.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    // The point is looked for after the sign, so that a negative value keeps its fraction.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString integerPart = point < 0 ? text : text.left(point);
    // A whole number gets a bare point, so that the zeros filled in at the end fall behind it: 5
    // with two digits becomes "+05." and then "+05.000".
    const QString fractionPart = point < 0 ? QStringLiteral(".") : text.mid(point);
    if (leadingValue(integerPart) <= std::pow(10.0, digits)) {
        while (integerPart.size() < digits)
            integerPart.prepend(QLatin1Char('0'));
    } else {
        sign = QStringLiteral("0"); // beyond the field: the device is shown the value unpadded
    }
    QString field = sign + integerPart + fractionPart;
    // Surplus decimals are cut, not rounded: 12.34567 gives "+12.345".
    if (field.size() > 7)
        field.truncate(7);
    while (field.size() < 7)
        field += QLatin1Char('0');
    return field;
}

QString FormatAOValue(QString &s, const QString &AOtype)
{
    const QChar format = AOtype.isEmpty() ? QChar() : AOtype[0];
    const qsizetype p = s.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when none
    // Two places before the point and six characters in all: "5" gives "05.000", ".5" gives
    // "00.500". A format other than "0", "1" or "2" leaves s as it is.
    if (format == QLatin1Char('0')) {
        if (p == 0) {
            if (s.size() == 1)
                s.prepend(QLatin1Char('0'));
            s += QLatin1Char('.');
        } else if (p == 1) {
            s.prepend(QStringLiteral("00"));
        } else if (p == 2) {
            s.prepend(QLatin1Char('0'));
        }
        while (s.size() < 6)
            s += QLatin1Char('0');
    } else if (format == QLatin1Char('1')) {
        // Three places before the point; the "+" goes on after the fill to six characters, which
        // does not count it: "12.5" gives "+012.50".
        if (p == 0) {
            if (s.size() == 1)
                s.prepend(QStringLiteral("00"));
            else if (s.size() == 2)
                s.prepend(QLatin1Char('0'));
            s += QLatin1Char('.');
        } else if (p == 1) {
            s.prepend(QStringLiteral("000"));
        } else if (p == 2) {
            s.prepend(QStringLiteral("00"));
        } else if (p == 3) {
            s.prepend(QLatin1Char('0'));
        }
        while (s.size() < 6)
            s += QLatin1Char('0');
        s.prepend(QLatin1Char('+'));
    } else if (format == QLatin1Char('2')) {
        while (s.size() < 3)
            s.prepend(QLatin1Char('0'));
    }
    return s;
}

QString DecimalTextToCode(const QString &s)
{
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i == 0)
            r += s[0] == QLatin1Char('.') ? QLatin1Char('0') : s[0];
        else if (s[i] != QLatin1Char('.'))
            r += s[i];
    }
    // A single digit gets the decimal it lacks: "5" gives "50", as "5.0" does.
    return r.size() == 2 ? r : r + QLatin1Char('0');
}
