#pragma once

#include "protocol/CodeTables.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The fields of the settings commands that the pages send: module and card configuration, card
// channel alarms, module alarm limits, linear mapping limits and output values. Each builder
// takes what the page's controls hold and gives the field exactly as the device expects it, or
// nothing when the controls hold no complete value for it (a list without a selection, a box
// whose text is not a number or does not fit its field): such a field is never sent.

namespace protocol {

// ---------------------------------------------------------------------------------------------
// Numbers typed into the page's boxes.

// The new address of a module as the address box holds it: decimal digits (at most ten) worth
// 0 to 255.
std::optional<int> parseAddressEntry(QStringView text);

// A complete decimal number as a user types one: an optional sign, digits with at most one
// point, at least one digit ("-12.5", "+3", ".5"; not "", "-", "1-2.3", "1e5").
bool isDecimalNumber(QStringView text);

// A whole number of digits only, at most maxDigits of them, no larger than maxValue.
std::optional<quint64> parseDigits(QStringView text, int maxDigits, quint64 maxValue);

// ---------------------------------------------------------------------------------------------
// Module configuration: "%" AA NN TT CC FF (the main unit without TT), and the gate command
// "$" NN "A" g of the counter modules in counter mode.

// The selections of the general settings frame, as list indexes (-1: nothing selected).
struct ModuleSettings
{
    int rangeIndex = -1;      // CmbRange
    int baudIndex = -1;       // CmbBaudrate
    int dataFormatIndex = -1; // CmbDataFormat: data format, integration time or gate
    int slewRateIndex = -1;   // CmbSlowRate
    bool checksum = false;    // CheckChecksum's caption is not "Disable"
};

struct ModuleConfig
{
    QString fields; // NN TT CC FF, or NN CC FF for the main unit: what follows "%" AA
    FormatByte formatByte;
    std::optional<QString> gate; // the gate digit g, for a counter module in counter mode
};

// nullopt when the model has no general settings of its own (a card, a model with a window of
// its own, an unknown name), when newAddress is not two hexadecimal digits, or when a list the
// model's command needs has no usable selection: the range (unless the model has none or
// always sends "40"), the baud rate, the data format, integration time or gate, the slew rate.
std::optional<ModuleConfig> moduleConfig(QStringView model, const QString &newAddress,
                                         const ModuleSettings &settings);

// Where a configuration command "%" AA NN ... FF leaves the device that accepted it: at address
// NN, checksums on as bit 6 of FF says. nullopt for any other command.
struct ConfiguredDevice
{
    QString address;
    bool checksum = false;
};
std::optional<ConfiguredDevice> configuredDevice(QStringView command);

// ---------------------------------------------------------------------------------------------
// Card configuration: "$" AA "S" Si followed by "A" rr ff, or by "C" Cj "A" rr ff where the
// card's range is set per channel.

struct CardSettings
{
    int rangeIndex = -1;    // CmbSRange
    int formatIndex = -1;   // CmbSFormat
    int timeSlewIndex = -1; // CmbSTimeSlewRate: integration time or slew rate
    // M536H slot page: the format byte the card reported when the page was built, whose
    // integration time the command keeps (the page offers no list for it).
    std::optional<FormatByte> reportedFormat;
};

// What follows "$" AA "S" Si. channel is the page's channel digit, or empty on a slot page.
// nullopt for a card without a configuration command (a digital card, an unknown name), a
// channel digit outside the card's channels, and a list without a usable selection.
std::optional<QString> slotConfigBody(QStringView card, QStringView channel,
                                      const CardSettings &settings);

// ---------------------------------------------------------------------------------------------
// Card channel alarm fields.

// The limit field: on the counter card the text filled with "0" on the left to 10 digits (at
// most 4294967295; an empty box gives ten zeros); on the other cards the text as typed, which
// must be a complete decimal number.
std::optional<QString> cardAlarmLimitField(QStringView text, bool counterCard);

// The slot and channel fields of the output an alarm drives: "*" and "*" when the alarm drives
// none (the box is not ticked); otherwise "*" for an empty box, the slot digit 0 to 7, the
// channel 0 to 15 as one upper-case hexadecimal digit.
struct AlarmOutput
{
    QString slot;
    QString channel;
};
std::optional<AlarmOutput> alarmOutputFields(bool mapped, QStringView slot, QStringView channel);

// The counter card's digital filter scale (5 digits) and initial value (10 digits, at most
// 4294967295), filled with "0" on the left; an empty box gives zeros.
std::optional<QString> filterScaleField(QStringView text);
std::optional<QString> initialValueField(QStringView text);

// ---------------------------------------------------------------------------------------------
// Module alarm limits ("@" AA "HI" v, "@" AA "LO" v): seven characters each.

// The digit count with which both limits are formatted when they pass the range test of the
// selected input range; nullopt when they fail it, or when the model or range has no row.
std::optional<int> moduleAlarmDigits(QStringView model, int rangeIndex, double high, double low);

// A limit field as typed: exactly seven characters that make a complete decimal number.
bool isSevenCharacterLimit(QStringView text);

// ---------------------------------------------------------------------------------------------
// Linear mapping limits ("$" AA "6" low high, "$" AA "7" low high): seven characters each.

struct LimitPair
{
    QString low;
    QString high;
};

// The input limits, formatted for the selected input range (the K325D list): nullopt when no
// range is selected or a limit lies beyond the range's full scale.
std::optional<LimitPair> inputLimitFields(int rangeIndex, double low, double high);

// The output limits, with one digit count for both: nullopt when a magnitude reaches 100000,
// whose integer digits the field cannot hold.
std::optional<LimitPair> outputLimitFields(double low, double high);

// ---------------------------------------------------------------------------------------------
// Outputs.

// The output byte hh of "@" AA "DO" hh when lamp `lamp` of the single-reading module's four
// lamps was switched: lamps 0 and 1 in bits 0 and 1; on the strain gauge module lamps 2 and 3
// in bits 0 and 1 with bit 4 set. nullopt for a lamp that is not an output.
std::optional<QString> moduleOutputByte(bool strainGauge, int lamp,
                                        const std::array<bool, 4> &lampOn);

// The value field of an output card channel: the first five characters of the box formatted
// for the channel's output type ("00" to "02": two digits, the point, three decimals).
// nullopt for an unknown type or a text that is not a number of that form.
std::optional<QString> cardOutputValue(QStringView text, const QString &outputType);

} // namespace protocol
