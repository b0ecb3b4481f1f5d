#pragma once

#include <QString>

// The program's conversions between the protocol's hexadecimal fields and the bit strings and
// decimal texts of the pages, and the value formatting of its commands. None of them ever fails
// on bad text: a conversion that cannot be made gives its error result or the empty text.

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
// An analog output value in the data format of AOtype's first digit (the output's data format
// and range digits, as the page's read-back leaves them); s is rewritten.
QString FormatAOValue(QString &s, const QString &AOtype);
// A short decimal text without its point, as a module field expects it ("1.5" -> "15").
QString DecimalTextToCode(const QString &s);

// The number at the start of a text: blanks skipped, an optional sign, digits and at most one
// point; a text that does not begin with a number gives 0.
double leadingValue(const QString &text);

// The text a single-precision number gets when written out: at most seven significant digits,
// no trailing zeros, a "0" before the point below 1, exponent form when very large or small.
QString singleToText(float value);
// The same without an exponent: "0.00001", "1234568000".
QString singleToFixedText(float value);
