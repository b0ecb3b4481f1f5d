#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace protocol {

// The checksum of a command: the character codes added in a signed 16-bit sum, written as the
// last two upper-case hexadecimal digits (one digit when the sum is below 16). A sum that does
// not fit the 16-bit accumulator gives nothing.
std::optional<QString> commandChecksum(const QString &command);

// Text as the line carries it: one byte per character, the desktop's single-byte encoding.
inline QByteArray toLineBytes(const QString &text)
{
    return text.toLatin1();
}
inline QString fromLineBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace protocol
