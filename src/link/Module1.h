#pragma once

#include <QString>

#include <array>

// The shared procedures of the program: conversions between the protocol's hexadecimal fields
// and the bit strings and decimal texts of the pages, value formatting for commands, and the
// waits that the commands use. None of them ever fails on bad text: a conversion that cannot
// be made gives its error result or the empty text.

// Flags (-1 True, 0 False) by COM port: a data-scope window is open on that port.
extern std::array<int, 256> ScopeOpen;
// True when a data-scope window is open on the port (any number outside 0..255 has none).
inline bool scopeOpenOn(int port)
{
    return port >= 0 && port < 256 && ScopeOpen[size_t(port)] != 0;
}

// Two hexadecimal digits to eight "0"/"1" characters, most significant bit first. A character
// that is not a hexadecimal digit gives the empty text.
QString HexToBin(const QString &h);
// A bit string to two hexadecimal digits; b becomes its eight-character padded form.
QString BinToHex(QString &b);
// Decimal text of a whole number 0..2^32-1 to eight hexadecimal digits ("" when it is not).
QString DecToHex32(const QString &d);
// Eight hexadecimal digits to the decimal text of their unsigned value ("" when they are not).
QString Hex32ToDec(const QString &h);
// The seven-character signed fixed-point field of the alarm, mapping and output commands.
QString FormatSignedValue(int digits, float value);
// An analog output value in the data format of AOtype's first digit; s is rewritten.
QString FormatAOValue(QString &s);
// A short decimal text without its point, as a module field expects it ("1.5" -> "15").
QString DecimalTextToCode(const QString &s);

// Waits without letting window messages run.
void Delay(float seconds);
// Waits at most 0.5 s while an exchange is in progress.
void WaitWhileBusy();
// Repeats the configuration read until any reply arrives, for at most 30 s.
void ReadConfigUntilReply(const QString &address, bool chk);
// The same with the cold-junction read of the shown page.
void ReadCJCUntilReply(const QString &address, bool chk);

// The text a single-precision number gets when written out: at most seven significant digits,
// no trailing zeros, a "0" before the point below 1, exponent form when very large or small.
QString singleToText(float value);
