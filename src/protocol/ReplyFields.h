#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace protocol {

// The one way the program reads a device's reply. A reply is the text that the command
// transaction left behind (one character per received byte, without the carriage return, the
// checksum characters still at its end when checksums are on). Fields are addressed by their
// 1-based character position, the way the protocol documents them. Every read that reaches
// past the end of the reply, or whose text is not what the field must hold, is a failed read
// (std::nullopt): a short, garbled or hostile reply can never crash the program or hand
// garbage on to a device.
class Reply
{
public:
    Reply() = default;
    explicit Reply(QString text) : m_text(std::move(text)) {}

    const QString &text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // First character tests: "!" accepted, ">" data; anything else (the empty reply of a
    // time-out included) is a failure.
    bool startsWith(QChar c) const { return !m_text.isEmpty() && m_text.front() == c; }
    bool isAccepted() const { return startsWith(QLatin1Char('!')); }
    bool isData() const { return startsWith(QLatin1Char('>')); }

    // The character at pos, or nullopt beyond the end (or for pos < 1).
    std::optional<QChar> at(int pos) const;

    // Exactly len characters from pos; nullopt when any of them lies beyond the reply's end,
    // or for pos < 1 or len < 0.
    std::optional<QString> mid(int pos, int len) const;

    // What there is of the field from pos: shortened, or empty, where the reply ends earlier.
    // len < 0 takes the rest of the reply. For display texts only, never for values that are
    // sent back to a device.
    QString midClipped(int pos, int len = -1) const;

    // The data of the reply: from character `from` (4 after "!" and the echoed address, 2
    // after ">") to the end, less the last two characters when checksums are on. Empty when
    // nothing is left, so that a short reply never yields part of its address or checksum.
    QString data(bool checksum, int from = 4) const;

    // One hexadecimal digit at pos (0-9, A-F, a-f).
    std::optional<int> hexDigit(int pos) const;
    // Two hexadecimal digits at pos and pos + 1.
    std::optional<quint8> hexByte(int pos) const;
    // len (1 to 8) hexadecimal digits from pos.
    std::optional<quint32> hexField(int pos, int len) const;
    // len (1 to 18) decimal digits from pos, nothing else (no sign, no blanks).
    std::optional<qint64> decimalField(int pos, int len) const;
    // As decimalField, with an optional leading "+" or "-" counted in len.
    std::optional<qint64> signedDecimalField(int pos, int len) const;

private:
    QString m_text;
};

// Parsers for field texts already taken out of a reply, with the same strictness as Reply.
// Hexadecimal: 1 to 8 digits, both letter cases. Decimal: 1 to 18 digits.
std::optional<quint32> parseHexText(QStringView text);
std::optional<qint64> parseDecimalText(QStringView text);
std::optional<qint64> parseSignedDecimalText(QStringView text);

} // namespace protocol
