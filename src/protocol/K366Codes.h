#pragma once

#include "protocol/CodeTables.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// The codes and value texts of the K366, the four-channel analog output module with a window
// of its own: its output types, its slew rates, the seven-character output values of its
// commands and replies, and the trim coefficients of its output calibration.

namespace protocol {

class Reply;

// ---------------------------------------------------------------------------------------------
// Output type of a channel: the list cboRange(i), in list order. Values are in thousandths of a
// milliampere or volt (4 000 is 4 mA): the lowest and highest value the channel takes (both
// included), which is also the scroll range of the direct output, and the scroll value that
// stands for a shown value outside that range.
struct OutputTypeEntry
{
    std::string_view text;
    std::string_view code;
    int lowest;
    int highest;
    int outOfRange;

    bool contains(double thousandths) const
    {
        return thousandths >= lowest && thousandths <= highest;
    }
};

inline constexpr std::array<OutputTypeEntry, 3> kK366OutputTypeTable{{
    {"0 - 20mA", "30", 0, 20000, 0},
    {"4 - 20mA", "31", 4000, 20000, 4000},
    {"+/- 10V", "32", -10000, 10000, 0},
}};

// The entry of a type code exactly as a reply carries it; nullopt for any other code.
std::optional<int> decodeK366OutputType(QStringView code);
// The entry itself, or nullptr.
const OutputTypeEntry *k366OutputType(QStringView code);
// The entry of a list index (cboRange's), or nullptr for no entry.
const OutputTypeEntry *k366OutputTypeAt(int entry);

// The type code that trims the output: only a 0 to 20 mA channel is trimmed.
inline constexpr std::string_view kK366TrimmedType = "30";

// ---------------------------------------------------------------------------------------------
// Slew rate: the list CmbSlewRate, entry k is slew code k (format byte bits 5-2). Codes 12 to
// 15 have no entry.
inline constexpr std::array<CodeEntry, 12> kK366SlewRateTable{{
    {"immediate change", "0", ""},
    {"0.0625 V/sec", "1", ""},
    {"0.125   V/sec", "2", ""},
    {"0.250   V/sec", "3", ""},
    {"0.500   V/sec", "4", ""},
    {"1.000   V/sec", "5", ""},
    {"2.000   V/sec", "6", ""},
    {"4.000   V/sec", "7", ""},
    {"8.000   V/sec", "8", ""},
    {"16.00   V/sec", "9", ""},
    {"32.00   V/sec", "10", ""},
    {"64.00   V/sec", "11", ""},
}};

// ---------------------------------------------------------------------------------------------
// Values. The module takes and reports an output value as seven characters: a sign, two
// integer digits, a point and three decimals ("+12.500", "-03.250").

// A number as the user types it into a value box: the whole text, blanks around it allowed,
// is an optional sign, digits and at most one point, with a digit somewhere. Its value, and
// the decimal text that the number is written back as: no "+", no leading zeros before the
// integer digit, no trailing zeros after the point ("+07.10" gives "7.1", "-0.50" gives
// "-0.5", ".5" gives "0.5", "-0" gives "0"). Anything else is not a number.
struct TypedNumber
{
    double value = 0;
    QString text;
};
std::optional<TypedNumber> parseTypedNumber(QStringView text);

// The seven-character form of a decimal text as parseTypedNumber writes it: a "+" before a
// text without sign, one integer digit padded to two, decimals filled to three. A text with
// more integer digits or decimals keeps them and comes out longer (isOutputValueField refuses
// it): 12.5 gives "+12.500", -0.5 gives "-00.500", 1.2345 gives "+01.2345".
QString outputValueText(const QString &decimal);

// True for exactly a sign, two digits, a point and three digits.
bool isOutputValueField(QStringView text);

// The output value of a "!AA" reply at positions 4 to 10 (checksum characters may follow);
// nullopt when the reply is short or the seven characters are not a number.
std::optional<QString> outputValueField(const Reply &reply);

// A shown value in thousandths, as the direct output's scroll bar reads it: the number at the
// start of its first seven characters (0 when there is none), times 1000.
double shownValueThousandths(const QString &shown);

// Thousandths as a plain decimal number: no trailing zeros, no sign for positive values
// (12 345 gives "12.345", 4 000 gives "4", -500 gives "-0.5").
QString thousandthsText(int thousandths);

// ---------------------------------------------------------------------------------------------
// Trim coefficients: one byte in sign-and-magnitude form, bit 7 the sign, bits 6 to 0 the size.

inline constexpr int kTrimCoefficientLimit = 127;

// 0x05 gives 5, 0x85 gives -5, 0x80 gives 0, 0xFF gives -127.
int trimCoefficient(quint8 byte);
// The byte of a step or coefficient from -127 to 127 (5 gives 0x05, -10 gives 0x8A).
quint8 trimByte(int coefficient);
// Three digits, zero-filled, a "-" before a negative value: 7 gives "007", -7 gives "-007".
QString trimCoefficientText(int coefficient);

} // namespace protocol
