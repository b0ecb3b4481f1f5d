/*
 * Converts between the logger's fixed-width reply and command fields and the values and texts a
 * user edits. Fractions travel as a whole magnitude plus a count of decimal places;
 * encodeLoggerLimit splits a text into these, and loggerDecimalText joins them again for both
 * limits and records. Decoders collect their fields first and give nullopt if one is unreadable,
 * so no half-filled result leaves them.
 */
#include "protocol/LoggerCommands.h"

#include <QRegularExpression>

namespace protocol {

namespace {

std::optional<int> digitIn(const Reply &reply, int pos, QLatin1StringView allowed)
{
    const std::optional<QChar> c = reply.at(pos);
    if (!c || !allowed.contains(*c))
        return std::nullopt;
    return c->digitValue();
}

QString hex4(quint32 value)
{
    // Padding never shortens, so the value must not exceed 0xFFFF to keep the field at four
    // digits.
    return QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

std::optional<LoggerConfig> decodeLoggerConfig(const Reply &reply)
{
    const std::optional<quint8> mask = reply.hexByte(4);
    const std::optional<int> standalone = digitIn(reply, 6, QLatin1StringView("01"));
    const std::optional<int> storage = digitIn(reply, 7, QLatin1StringView("012"));
    const std::optional<int> record = digitIn(reply, 8, QLatin1StringView("01"));
    const std::optional<quint32> interval = reply.hexField(9, 4);
    if (!mask || !standalone || !storage || !record || !interval)
        return std::nullopt;
    return LoggerConfig{*mask, *standalone == 1, *storage, *record, quint16(*interval)};
}

QString loggerConfigFields(const LoggerConfig &config)
{
    // The order and widths mirror the positions decodeLoggerConfig reads from 4 on: mask 0x0F,
    // standalone, storage 2, record 0 and 60 seconds give "0F120003C".
    return QString::number(config.mask, 16).toUpper().rightJustified(2, u'0') +
           QChar(config.standalone ? u'1' : u'0') + QString::number(config.storage) +
           QString::number(config.record) + hex4(config.interval);
}

std::optional<QString> encodeLoggerLimit(const QString &text)
{
    // Anchored at both ends: "$" alone also matches before a final line feed, which a value
    // pasted from a spreadsheet cell carries, and would count it as a decimal place.
    static const QRegularExpression plainNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)")));
    if (!plainNumber.match(text).hasMatch())
        return std::nullopt;
    const qsizetype point = text.indexOf(u'.');
    // Trailing zeros count as places and stay in the magnitude: "-12.25" has 2 places and
    // magnitude 1225, giving "-204C9", while "1.50" gives "+20096".
    const qsizetype places = point < 0 ? 0 : text.size() - point - 1;
    if (places > 9)
        return std::nullopt;
    quint32 magnitude = 0;
    for (QChar c : text) {
        if (!c.isDigit())
            continue;
        magnitude = magnitude * 10 + quint32(c.digitValue());
        // Checked after each digit, so the next multiplication by ten cannot overflow 32 bits
        // however long the text is.
        if (magnitude > 0xFFFF)
            return std::nullopt;
    }
    const QChar sign = text.startsWith(u'-') ? u'-' : u'+';
    return sign + QString::number(places) + hex4(magnitude);
}

QString loggerDecimalText(quint32 magnitude, int places)
{
    QString digits = QString::number(magnitude);
    if (places <= 0)
        return digits;
    // Makes room for a whole digit: 5 with 2 places becomes "005" and then "0.05".
    if (digits.size() <= places)
        digits = digits.rightJustified(places + 1, u'0');
    QString whole = digits.left(digits.size() - places);
    QString fraction = digits.right(places);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + u'.' + fraction;
}

std::optional<QString> decodeLoggerLimit(const Reply &reply, int pos)
{
    const std::optional<QChar> sign = reply.at(pos);
    const std::optional<qint64> places = reply.decimalField(pos + 1, 1);
    const std::optional<quint32> magnitude = reply.hexField(pos + 2, 4);
    if (!sign || (*sign != u'+' && *sign != u'-') || !places || !magnitude)
        return std::nullopt;
    const QString text = loggerDecimalText(*magnitude, int(*places));
    // A plus sign is dropped and a negative zero shows as "0".
    return *sign == u'-' && *magnitude != 0 ? u'-' + text : text;
}

std::optional<LoggerRecord> decodeLoggerRecord(const Reply &reply, bool event)
{
    const std::optional<int> channel = reply.hexDigit(4);
    const std::optional<int> flags = reply.hexDigit(5);
    const std::optional<quint32> magnitude = reply.hexField(6, 4);
    if (!channel || !flags || !magnitude)
        return std::nullopt;
    LoggerRecord record;
    record.channel = *channel;
    // Bit 0 of the flags digit is the sign and the upper three bits are the places, 0 to 7: flags
    // 5 with magnitude 04C9 gives "-12.25". Unlike a limit, a record's value keeps its sign even
    // when positive or zero.
    record.value = QChar((*flags & 1) ? u'-' : u'+') + loggerDecimalText(*magnitude, *flags >> 1);
    if (event) {
        const std::optional<quint32> number = reply.hexField(10, 8);
        if (!number)
            return std::nullopt;
        record.eventNumber = QString::number(*number);
    }
    return record;
}

std::optional<int> decodeLoggerCount(const Reply &reply)
{
    const std::optional<quint32> count = reply.hexField(4, 4);
    if (!count)
        return std::nullopt;
    return int(*count);
}

QString loggerRecordAddress(int address)
{
    // Addresses run from 0 to kLastRecordAddress, which just fills the four digits.
    return hex4(quint32(address));
}

} // namespace protocol
