#pragma once

#include "protocol/ReplyFields.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>

// The live values and card settings of the pages as the replies carry them: numbers written
// as decimal text, the counter card's frequency display, the output slider's position, and the
// fixed fields of the card reads. Every decoder takes what a reply holds and gives nullopt when
// the field is short, garbled or not a number, so that the control it would fill keeps what it
// shows.

namespace protocol {

// A number as the devices write values: an optional sign, digits and an optional point with
// more digits ("+05.000", "-12.5", "12345", ".5"). Its value is mantissa / 10^decimals.
// nullopt for anything else, and for more than 15 digits.
struct DecimalNumber
{
    qint64 mantissa = 0;
    int decimals = 0;
};
std::optional<DecimalNumber> parseDecimalNumber(QStringView text);

// The number of the text divided by 10^power, as the shortest decimal text: ("12345", 2) gives
// "123.45", ("12300", 2) "123", ("25", 1) "2.5", ("-5", 1) "-0.5", ("0", 1) "0".
std::optional<QString> dividedDecimalText(QStringView text, int power);

// The counter card's frequency, the value field read in hundredths of a hertz: in the decimal
// format divided by 100 as the shortest decimal text (12345 shows "123.45"); in the
// hexadecimal format read as hexadecimal (at most eight digits), divided by 100, rounded to
// the nearest whole number (a half to the even one) and written in upper-case hexadecimal
// without leading zeros ("0001E240" shows "4D3").
std::optional<QString> frequencyDisplayText(QStringView valueField, bool hexadecimal);

// Where the analog output slider stands for an output value text, by the output type (the
// two digits of AOtype: data format, output range). Engineering units: 0 to 20 mA x * 200,
// 4 to 20 mA (x - 4) * 200, 0 to 10 V x * 500; per cent of the span x * 100; each rounded to
// the nearest whole number, a half to the even one. Two's complement: the text as a
// hexadecimal number of 16 bits with sign. nullopt for any other type or a text that is not a
// number of its format.
std::optional<int> outputSliderPosition(QStringView aoType, QStringView valueText);

// A state character of a lamp: "1" on, "0" off; nullopt for anything else or no character.
std::optional<bool> lampState(const Reply &reply, int pos);

// Bit n of the hexadecimal byte at pos, for n = 0 to 7; nullopt when the byte is not there.
std::optional<std::array<bool, 8>> byteBits(const Reply &reply, int pos);

// The captions of the universal digital card's sixteen lamps from its direction reply ("1" an
// input, "0" an output): the lower row (channels 0 to 7, byte at 6-7), then the upper row
// (channels 8 to 15, byte at 4-5). nullopt unless both bytes are there.
struct DirectionCaptions
{
    std::array<QString, 8> lower;
    std::array<QString, 8> upper;
};
std::optional<DirectionCaptions> directionCaptions(const Reply &reply);

// The digital output that a card channel's alarm drives: character 5 the slot or "*" for
// none, character 7 the channel as one hexadecimal digit, shown in decimal ("C" gives "12").
// nullopt for a reply that does not hold them (a slot that is no digit, a channel digit that is
// no hexadecimal digit).
struct AlarmOutputLink
{
    bool drives = false;
    QString slot;
    QString channel;
};
std::optional<AlarmOutputLink> alarmOutputLink(const Reply &reply);

// Whether channel (0 to 7) is enabled by the card's enable mask at 4-5; nullopt for a mask that
// is not two hexadecimal digits and for a channel above 7.
std::optional<bool> channelEnabled(const Reply &reply, int channel);

// The counter card's overflow flag of channel (two characters at 2 * channel + 4): off for
// "00", on for anything else; nullopt when the pair is not there.
std::optional<bool> counterOverflow(const Reply &reply, int channel);

} // namespace protocol
