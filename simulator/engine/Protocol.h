#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Framing and code tables of the module command protocol, as the simulated devices see them.
namespace sim {

// Two upper-case hexadecimal digits of the sum of the character codes, modulo 256.
QByteArray checksum(const QByteArray &text);
// True when text ends in the two checksum digits of what precedes them.
bool hasValidChecksum(const QByteArray &text);

// Baud code "03".."0A" to bit/s, 0 for a code outside the table.
int baudRateForCode(const QString &code);
// bit/s to baud code, empty for a rate outside the table.
QString baudCodeForRate(int rate);

// Whether a module of this model accepts the type (range) code in a configuration command.
// Models whose codes are not tabled here accept any two characters.
bool isValidTypeCode(const QString &model, const QString &typeCode);
// The type code a freshly added module of this model reports.
QString defaultTypeCode(const QString &model);

// The models that answer each group of commands.
inline const QStringList kAlarmModels{"K302", "K302D", "K306", "K325D", "K337"};
inline const QStringList kEightChannelModels{"K343", "K348", "K348M"};
inline const QStringList kCounterModels{"K394", "K394D", "K394N"};

// Card model of a backplane slot code: "M53" + "6H", "M5" + any other code.
QString cardModelForCode(const QString &slotCode);

// Two upper-case hexadecimal digits.
QString hexByte(int value);
bool isHexText(const QString &text);
// Decimal digits only, at least one.
bool isDigitText(const QString &text);

} // namespace sim
